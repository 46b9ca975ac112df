// The toolbar's "Generate docs" opens the documentation export for the active workspace, and
// the export page's Back returns to the workspace window.
import assert from "node:assert/strict";
import { journey, service } from "../harness.mjs";
import { enterAsNewMember, seedWorkspace, startOrigin, treeRow } from "./workspace.mjs";

journey("Generate docs opens the export of the active workspace and Back comes home", async (ctx) => {
  const { app, user } = ctx;
  const origin = await startOrigin();
  try {
    const token = await enterAsNewMember(ctx, service.newMobile());
    const seed = await seedWorkspace(token, { origin: origin.url });
    await treeRow(app, "Accounts API");

    await user.click({ button: "Generate docs" });
    await app.waitForPath("/export-docs");
    assert.equal(await app.js("return new URLSearchParams(location.search).get('workspace')"), String(seed.workspaceId));
    await app.waitForText("Select the project you want to export as API documentation.");
    await app.waitForText("Accounts API");

    await user.click({ button: "Back" });
    await app.waitForPath("/");
    await treeRow(app, "Accounts API");
    assert.equal(await app.js("return new URLSearchParams(location.search).get('workspace')"), String(seed.workspaceId));
  } finally {
    await origin.stop();
  }
}, { timeout: 120_000 });
