// Logging out with an unsaved tab asks first, as closing the window does: Cancel changes nothing
// (still signed in, the edit still in the tab); Discard then logs out without saving the edit.
// "Save & Log out" saves first, and a save the service refuses keeps the member signed in.
import assert from "node:assert/strict";
import { journey, service } from "../harness.mjs";
import {
  LOG_OUT_QUESTION,
  enterAsNewMember,
  openSeededRequest,
  seedWorkspace,
  serviceRequest,
  startOrigin,
  typeUrl,
  urlShown,
} from "./workspace.mjs";

/** A new member with the seeded request open and its URL edited, not saved. */
async function editSeededUrl(ctx, origin) {
  const token = await enterAsNewMember(ctx, service.newMobile());
  const seed = await seedWorkspace(token, { origin: origin.url });
  await openSeededRequest(ctx, origin.url);
  const edited = `${origin.url}/people`;
  await typeUrl(ctx, edited);
  return { token, seed, edited };
}

/** The account menu's Log out, answered by the question. */
async function pressLogOut({ app, user }) {
  await user.click({ label: "Account" });
  await user.click({ button: "Log out" });
  await app.waitForText(LOG_OUT_QUESTION);
}

journey(
  "Log out with an unsaved tab asks; Cancel keeps everything; Discard logs out without saving",
  async (ctx) => {
    const { app, user, keyring } = ctx;
    const origin = await startOrigin();
    try {
      const { token, seed, edited } = await editSeededUrl(ctx, origin);

      await pressLogOut(ctx);
      await user.click({ button: "Cancel" });
      await app.waitFor("return !document.querySelector('[role=dialog]')", "the question gone");
      assert.equal(await app.path(), "/", "still in the workspace window");
      assert.notEqual(await app.storage("memberSession"), null, "still signed in");
      assert.ok(await keyring.lookup("member-token"), "the token is kept");
      assert.equal(await urlShown(app), edited, "the edit is still in the tab");

      await pressLogOut(ctx);
      await user.click({ button: "Discard" });
      await app.waitForPath("/login");
      await app.waitFor("return !!document.querySelector('input[placeholder=\"Phone number\"]')", "the phone step");
      assert.equal(await keyring.lookup("member-token"), null, "the token is gone");
      assert.equal(
        (await serviceRequest(token, seed.workspaceId, seed.requestId))?.url,
        `${origin.url}/users`,
        "the discarded edit never reached the service",
      );
    } finally {
      await origin.stop();
    }
  },
  { timeout: 150_000 },
);

journey(
  "Save & Log out saves the edit, then logs out; a refused save keeps the session and the edit",
  async (ctx) => {
    const { app, user, keyring } = ctx;
    const origin = await startOrigin();
    try {
      const { token, seed, edited } = await editSeededUrl(ctx, origin);

      await service.control("POST", "/faults", {
        operation: "updateRequest",
        count: 1,
        status: 500,
        message: "Requests are resting.",
      });
      await pressLogOut(ctx);
      await user.click({ button: "Save & Log out" });
      await app.waitForText("Requests are resting.");
      assert.equal(await app.path(), "/", "a refused save does not log out");
      assert.ok(await keyring.lookup("member-token"), "the token is kept");
      assert.equal(await urlShown(app), edited, "the edit is still in the tab");
      await app.waitForText(LOG_OUT_QUESTION);

      await user.click({ button: "Save & Log out" });
      await app.waitForPath("/login");
      assert.equal(await keyring.lookup("member-token"), null, "logged out after the save");
      assert.equal((await serviceRequest(token, seed.workspaceId, seed.requestId))?.url, edited, "the edit was saved");
    } finally {
      await service.control("DELETE", "/faults");
      await origin.stop();
    }
  },
  { timeout: 150_000 },
);
