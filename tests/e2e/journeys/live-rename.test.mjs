// Another member of the workspace renames a request: the new name arrives over the realtime
// channel in the sidebar and in the open tab, which held no unsaved changes.
import assert from "node:assert/strict";
import { journey, service, until } from "../harness.mjs";
import {
  enterAsNewMember,
  joinByInvitation,
  openSeededRequest,
  rest,
  restSignIn,
  rowOf,
  seedWorkspace,
  startOrigin,
  treeRow,
} from "./workspace.mjs";

journey(
  "a second member's rename arrives live in the sidebar and the clean tab",
  async (ctx) => {
    const { app } = ctx;
    const origin = await startOrigin();
    try {
      const owner = await enterAsNewMember(ctx, service.newMobile());
      const seed = await seedWorkspace(owner, { origin: origin.url });
      // The colleague joins by invitation, from a device of their own.
      const colleagueMobile = `0936${String(Date.now() % 10_000_000).padStart(7, "0")}`;
      const colleague = await restSignIn(colleagueMobile);
      await joinByInvitation({ owner, member: colleague, mobile: colleagueMobile, workspaceId: seed.workspaceId });

      await openSeededRequest(ctx, origin.url);
      const tabTitle = () =>
        app.js("return [...document.querySelectorAll('[data-tab-id]')].map((t) => t.textContent.trim())");
      assert.ok((await tabTitle()).some((t) => t.includes("List users")));

      await rest(colleague, "PATCH", `/folder/${seed.folderId}/requests/${seed.requestId}`, { name: "All users" });
      await treeRow(app, "All users");
      assert.equal(await app.js(`return !!${rowOf("List users")}`), false, "the old name is gone from the tree");
      await until(async () => (await tabTitle()).some((t) => t.includes("All users")), {
        what: "the tab to take the new name",
        state: async () => JSON.stringify(await tabTitle()),
      });
      await app.waitFor(
        "return document.querySelector('[aria-label=\"Request name\"]')?.value === 'All users'",
        "the request bar to show the new name",
      );
    } finally {
      await origin.stop();
    }
  },
  { timeout: 150_000 },
);
