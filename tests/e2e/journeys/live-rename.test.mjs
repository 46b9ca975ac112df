// Another member of the workspace renames a request: the new name arrives over the realtime
// channel in the sidebar and in the open tab, which held no unsaved changes.
import assert from "node:assert/strict";
import { journey, service } from "../harness.mjs";
import {
  enterAsNewMember,
  joinColleague,
  openSeededRequest,
  rest,
  rowOf,
  seedWorkspace,
  startOrigin,
  tabTitles,
  treeRow,
  waitForTabTitle,
} from "./workspace.mjs";

journey(
  "a second member's rename arrives live in the sidebar and the clean tab",
  async (ctx) => {
    const { app } = ctx;
    const origin = await startOrigin();
    try {
      const owner = await enterAsNewMember(ctx, service.newMobile());
      const seed = await seedWorkspace(owner, { origin: origin.url });
      const colleague = await joinColleague(owner, seed.workspaceId);

      await openSeededRequest(ctx, origin.url);
      assert.ok((await tabTitles(app)).some((t) => t.includes("List users")));

      await rest(colleague, "PATCH", `/folder/${seed.folderId}/requests/${seed.requestId}`, { name: "All users" });
      await treeRow(app, "All users");
      assert.equal(await app.js(`return !!${rowOf("List users")}`), false, "the old name is gone from the tree");
      await waitForTabTitle(app, "All users");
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
