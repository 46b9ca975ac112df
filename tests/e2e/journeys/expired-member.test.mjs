// A member's session expires while a tab holds an unsaved edit. Another member who signs in on
// the same window finds none of it; the same member signing in again finds the tab and its
// unsaved edit as they were left.
import assert from "node:assert/strict";
import { journey, service, until } from "../harness.mjs";
import {
  enterAsNewMember,
  openSeededRequest,
  seedWorkspace,
  startOrigin,
  tabTitles,
  treeRow,
  typeUrl,
  urlShown,
} from "./workspace.mjs";

const unsavedShown = (app) => app.js("return Boolean(document.querySelector('[title=\"Unsaved changes\"]'))");

/** A member with an edited tab of "List users" whose session then expires; gives the draft URL. */
async function expiredWithDraft(ctx, mobile, origin) {
  const { app } = ctx;
  const token = await enterAsNewMember(ctx, mobile);
  await seedWorkspace(token, { origin: origin.url });
  await openSeededRequest(ctx, origin.url);
  const draftUrl = `${origin.url}/users?draft=kept`;
  await typeUrl(ctx, draftUrl);
  await until(() => unsavedShown(app), { what: "the unsaved mark on the edited tab" });
  await expire(ctx, mobile);
  return draftUrl;
}

async function expire({ app, user }, mobile) {
  const { body } = await service.control("POST", "/tokens/revoke", { mobile });
  assert.ok(body.revoked >= 1);
  await app.waitForText("Your session has ended", 30_000);
  await user.click({ button: "Sign in again" });
  await app.waitForPath("/login");
}

/**
 * Signs a member in again through the sign-in page. The service gives one number one code a
 * minute: when the page says how long to wait, the member waits that long and asks again.
 */
async function signInAgain({ app, user }, mobile) {
  await user.click({ placeholder: "Phone number" });
  await user.type(mobile, { into: { placeholder: "Phone number" } });
  await user.click({ button: "Send verification code" });
  const answer = await app.waitFor(
    "const text = document.body.innerText; return text.includes('Enter the 6-digit code sent to') ? 'code' : (text.match(/Wait (\\d+) seconds/) ?? [])[1]",
    "the code step, or how long to wait",
  );
  if (answer !== "code") {
    const ready = Date.now() + (Number(answer) + 1) * 1000;
    await until(() => Date.now() >= ready, { what: `the ${answer} seconds the page asks to wait`, timeout: 90_000 });
    await user.click({ button: "Send verification code" });
    await app.waitForText("Enter the 6-digit code sent to");
  }
  await app.waitFor(
    "return document.activeElement?.getAttribute('aria-label') === 'Verification code'",
    "the focus in the code boxes",
  );
  await user.type(await service.code(mobile));
  await user.press("Return");
}

journey(
  "after an expired session the next member finds none of the last member's tabs",
  async (ctx) => {
    const { app } = ctx;
    const origin = await startOrigin();
    try {
      await expiredWithDraft(ctx, service.newMobile(), origin);
      await enterAsNewMember(ctx, service.newMobile());
      await app.waitForText("No workspace selected");
      assert.deepEqual(await tabTitles(app), [], "no tab of the first member shows");
      assert.equal(await unsavedShown(app), false, "no unsaved mark of the first member shows");
      assert.equal(await urlShown(app), null, "no request of the first member is in the editor");
    } finally {
      await origin.stop();
    }
  },
  { timeout: 180_000 },
);

journey(
  "after an expired session the member signing in again finds the unsaved draft",
  async (ctx) => {
    const { app, user } = ctx;
    const origin = await startOrigin();
    try {
      const mobile = service.newMobile();
      const draftUrl = await expiredWithDraft(ctx, mobile, origin);
      await signInAgain(ctx, mobile);
      await app.waitForPath("/");
      await treeRow(app, "Accounts API");
      await user.click({ text: "Accounts API" });
      await until(async () => (await urlShown(app)) === draftUrl, {
        what: "the member's draft back in the editor",
        state: async () => `URL: ${await urlShown(app)}; tabs: ${JSON.stringify(await tabTitles(app))}`,
      });
      assert.equal(await unsavedShown(app), true, "the tab still counts as unsaved");
    } finally {
      await origin.stop();
    }
  },
  { timeout: 180_000 },
);
