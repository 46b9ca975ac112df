// After a restart the member opens the project again and finds the same open tabs, the same
// active one, and its last response shown again without being sent a second time.
import assert from "node:assert/strict";
import { journey, service, until } from "../harness.mjs";
import {
  enterAsNewMember,
  memberDisplayKey,
  openSeededRequest,
  seedWorkspace,
  startOrigin,
  treeRow,
  urlShown,
} from "./workspace.mjs";

const tabTitles = (app) =>
  app.js("return [...document.querySelectorAll('[data-tab-id]')].map((t) => t.textContent.trim())");

journey(
  "tabs and their last responses come back after a restart",
  async (ctx) => {
    const { app, user } = ctx;
    const origin = await startOrigin();
    try {
      const mobile = service.newMobile();
      const token = await enterAsNewMember(ctx, mobile);
      const seed = await seedWorkspace(token, { origin: origin.url });
      await openSeededRequest(ctx, origin.url, "Get user");
      await treeRow(app, "List users");
      await user.click({ text: "List users" });
      await until(async () => (await urlShown(app)) === `${origin.url}/users`, { what: "List users in the editor" });
      await user.click({ button: "Send" });
      await app.waitForText('"hit"', 45_000);
      assert.equal(origin.hits.length, 1);
      // The native display store holds the answer under the member's key of the tab once its
      // write has answered.
      const key = memberDisplayKey(mobile, `request:${seed.requestId}`);
      const stored = () => app.js(`return await window.__QUVO__.invoke('get_response_display_cmd', { key: '${key}' })`);
      const kept = await until(async () => (await stored())?.response?.status === 200, {
        what: "the answer in the native store",
      });
      assert.ok(kept);
      const before = await tabTitles(app);
      assert.equal(before.length, 2, `two tabs open: ${JSON.stringify(before)}`);

      await app.restart();
      // Tabs are kept per project: they come back as the project is in view again.
      await treeRow(app, "Accounts API");
      await user.click({ text: "Accounts API" });
      await until(async () => JSON.stringify(await tabTitles(app).catch(() => [])) === JSON.stringify(before), {
        what: "the same tabs after the restart",
        state: async () => JSON.stringify(await tabTitles(app).catch(() => [])),
      });
      await until(async () => (await urlShown(app)) === `${origin.url}/users`, { what: "the same active tab" });
      await app.waitForText('"hit"', 45_000);
      assert.equal(origin.hits.length, 1, "the response came back from the store, not from a new send");
      // Kept in store form: JSON re-indented by two spaces.
      const back = await stored();
      assert.equal(back.response.status, 200);
      assert.equal(back.response.body, JSON.stringify(JSON.parse(back.response.body), null, 2));
    } finally {
      await origin.stop();
    }
  },
  { timeout: 150_000 },
);
