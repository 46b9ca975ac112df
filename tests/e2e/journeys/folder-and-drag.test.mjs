// A member creates a folder from the project's menu and drags a request into it; the service
// then holds the request in the new folder.
import assert from "node:assert/strict";
import { journey, service, until } from "../harness.mjs";
import {
  enterAsNewMember,
  mark,
  rest,
  rowOf,
  seedWorkspace,
  serviceRequest,
  startOrigin,
  treeRow,
} from "./workspace.mjs";

journey(
  "a new folder is created and a request dragged into it",
  async (ctx) => {
    const { app, user } = ctx;
    const origin = await startOrigin();
    try {
      const token = await enterAsNewMember(ctx, service.newMobile());
      const seed = await seedWorkspace(token, { origin: origin.url });
      await treeRow(app, "Accounts API");
      await user.click({ text: "Accounts API" });
      await treeRow(app, "Users");
      await user.click({ text: "Users" });
      await treeRow(app, "List users");

      await user.click(
        await mark(
          app,
          "project-more",
          `return ${rowOf("Accounts API")}?.querySelector('[aria-label="More actions"]')`,
        ),
      );
      await user.click(
        await mark(
          app,
          "new-folder",
          `return [...document.querySelectorAll('[role="option"]')].find((o) => o.textContent.startsWith("New Folder"))`,
        ),
      );
      await app.waitForText("Folders help you group related requests.");
      await user.press("ctrl+a");
      await user.type("Team");
      await user.press("Return");
      await treeRow(app, "Team");
      const folder = await until(
        async () => {
          const tree = await rest(token, "GET", `/workspaces/${seed.workspaceId}`);
          const project = (tree.workspace ?? tree).projects.find((p) => Number(p.id) === seed.projectId);
          return project?.folders.find((f) => f.name === "Team");
        },
        { what: "the folder on the service" },
      );

      const handle = await mark(
        app,
        "drag-source",
        `return ${rowOf("List users")}?.querySelector('.pm-tree-drag-handle')`,
      );
      const target = await mark(app, "drop-target", `return ${rowOf("Team")}`);
      await user.drag(handle, target);
      const moved = await until(
        async () => {
          const request = await serviceRequest(token, seed.workspaceId, seed.requestId);
          return request?.folderId === Number(folder.id) && request;
        },
        { what: "the request in the new folder on the service" },
      );
      assert.equal(moved.name, "List users");
      // The tree shows it there too: the new folder's row is expanded and holds it.
      await treeRow(app, "List users");
    } finally {
      await origin.stop();
    }
  },
  { timeout: 150_000 },
);
