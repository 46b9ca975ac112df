// A member whose workspaces cannot be loaded signs out from the load-error page: the sign-in page
// shows at once and the keyring entry is gone.
import assert from "node:assert/strict";
import { journey, service, signIn } from "../harness.mjs";

journey("signing out goes straight to the sign-in page and forgets the token", async ({ app, user, keyring }) => {
  // The demo member of the service's first run: an existing account with a workspace.
  const mobile = "09120000000";
  await service.control("POST", "/faults", {
    operation: "listWorkspaces",
    count: 2,
    status: 500,
    message: "Workspaces are resting.",
  });
  try {
    await signIn({ app, user }, mobile);
    await app.waitForText("Workspaces are resting.", 20_000);
    assert.equal(await app.path(), "/", "an existing member lands on the root page");
    assert.ok(await keyring.lookup("member-token"), "signed in, the token is in the keyring");

    await user.click({ button: "Logout" });
    await app.waitForPath("/login");
    await app.waitFor("return !!document.querySelector('input[placeholder=\"Phone number\"]')", "the phone step");
    assert.equal(await app.storage("memberSession"), null);
    assert.equal(await keyring.lookup("member-token"), null, "the keyring entry is gone");
    await app.waitFor(
      "return !document.body.innerText.includes('Your session has ended')",
      "no session-expired dialog",
    );
  } finally {
    await service.control("DELETE", "/faults");
  }
});
