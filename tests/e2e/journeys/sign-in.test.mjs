// A new member signs in, passes the referral page and the tour, and after a restart is still
// signed in with the token the keyring kept.
import assert from "node:assert/strict";
import { journey, service, signIn, until } from "../harness.mjs";

journey(
  "a new member signs in, skips the referral, passes the tour and stays signed in",
  async ({ app, user, keyring }) => {
    const mobile = service.newMobile();
    await signIn({ app, user }, mobile);

    await app.waitForPath("/referral");
    await app.waitForText(`Account: ${mobile}`);
    assert.equal(await app.storage("quvo_pending_referral"), "1");
    await user.click({ button: "Skip for now" });
    await app.waitForPath("/");
    assert.equal(await app.storage("quvo_referral_skipped"), "1");
    assert.equal(await app.storage("quvo_pending_referral"), null);

    // The tour runs over the workspace window; a tooltip, when one shows, is skipped as a user would.
    const shown = await app.waitFor(
      "return document.querySelector('[data-tour-tooltip]') ? 'tooltip' : localStorage.getItem('quvo_tour_completed') === '1' && 'done'",
      "the tour",
    );
    if (shown === "tooltip") await user.click({ button: "Skip tour" });
    await app.waitFor("return localStorage.getItem('quvo_tour_completed') === '1'", "the tour marked completed");
    assert.equal(await app.storage("quvo_pending_tour"), null);

    const token = await keyring.lookup("member-token");
    assert.ok(token && token.length >= 32, "the token is in the keyring");
    assert.equal(await app.storage("memberSession"), "{}", "the marker holds no token");

    const since = (await service.calls()).at(-1)?.seq ?? 0;
    await app.restart();
    const listed = await until(async () => (await service.calls(since)).find((c) => c.operation === "listWorkspaces"), {
      what: "the restarted program to ask for the workspaces",
    });
    assert.equal(listed.status, 200, "with the token read from the keyring");
    assert.equal(await app.path(), "/");
  },
);
