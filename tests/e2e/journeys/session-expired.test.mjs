// The service revokes the token: the next call is refused, the session-expired dialog shows over
// the page, and its button leads to the sign-in page.
import assert from "node:assert/strict";
import { journey, service, signIn } from "../harness.mjs";

journey("a revoked token ends the session with the session-expired dialog", async ({ app, user, keyring }) => {
  const mobile = service.newMobile();
  await signIn({ app, user }, mobile);
  await app.waitForPath("/referral");
  await user.click({ button: "Skip for now" });
  await app.waitForPath("/");

  // A member without a workspace has the list asked again every 5 s: that call meets the revocation.
  const { body } = await service.control("POST", "/tokens/revoke", { mobile });
  assert.ok(body.revoked >= 1);
  await app.waitForText("Your session has ended", 15_000);
  await app.waitForText("Your sign-in is no longer valid. Sign in again to keep working in Quvo.");
  assert.equal(await app.path(), "/", "the dialog stands over the page it interrupted");
  assert.equal(await app.storage("memberSession"), null);

  // Escape does not dismiss it.
  await user.press("Escape");
  await app.waitForText("Your session has ended");

  await user.click({ button: "Sign in again" });
  await app.waitForPath("/login");
  await app.waitFor("return !document.body.innerText.includes('Your session has ended')", "the dialog to close");
  await app.waitFor("return !!document.querySelector('input[placeholder=\"Phone number\"]')", "the phone step");
  assert.equal(await keyring.lookup("member-token"), null, "the refused token left the keyring");
});
