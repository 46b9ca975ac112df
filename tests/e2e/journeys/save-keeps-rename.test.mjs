// A member edits only the URL while a colleague renames the request: the tab takes the new title,
// and Ctrl+S saves the URL without putting the old name back on the service.
import assert from "node:assert/strict";
import { journey, service } from "../harness.mjs";
import {
  enterAsNewMember,
  joinColleague,
  openSeededRequest,
  rest,
  seedWorkspace,
  serviceRequest,
  startOrigin,
  typeUrl,
  waitForTabTitle,
} from "./workspace.mjs";

journey(
  "a save keeps a colleague's rename of a field this member did not edit",
  async (ctx) => {
    const { app, user } = ctx;
    const origin = await startOrigin();
    try {
      const owner = await enterAsNewMember(ctx, service.newMobile());
      const seed = await seedWorkspace(owner, { origin: origin.url });
      const colleague = await joinColleague(owner, seed.workspaceId);

      await openSeededRequest(ctx, origin.url);
      const edited = `${origin.url}/people`;
      await typeUrl(ctx, edited);

      await rest(colleague, "PATCH", `/folder/${seed.folderId}/requests/${seed.requestId}`, { name: "All users" });
      // Dirty, the tab follows the rename only in its title.
      await waitForTabTitle(app, "All users");

      await user.click({ label: "URL" });
      await user.press("ctrl+s");
      await app.waitForText("Request saved");
      const saved = await serviceRequest(owner, seed.workspaceId, seed.requestId);
      assert.equal(saved?.url, edited, "the member's URL is saved");
      assert.equal(saved?.name, "All users", "the colleague's name stays on the service");
      // Saved, the tab is clean again and shows the service's copy, name included.
      await app.waitFor(
        "return document.querySelector('[aria-label=\"Request name\"]')?.value === 'All users'",
        "the request bar to show the colleague's name",
      );
    } finally {
      await origin.stop();
    }
  },
  { timeout: 150_000 },
);
