// A member pastes a collection into the import dialog; its folder and request appear in the
// sidebar and on the service.
import assert from "node:assert/strict";
import { journey, until } from "../harness.mjs";
import { enterSeededWorkspace, importPasted, rest, startOrigin, treeRow } from "./workspace.mjs";

const COLLECTION = JSON.stringify({
  info: { name: "Shop", schema: "https://schema.getpostman.com/json/collection/v2.1.0/collection.json" },
  item: [
    { name: "Orders", item: [{ name: "List orders", request: { method: "GET", url: "https://shop.test/orders" } }] },
  ],
});

const namesIn = (workspace) => {
  const names = [];
  const walk = (folders) => {
    for (const folder of folders ?? []) {
      names.push(folder.name, ...(folder.requests ?? []).map((r) => r.name));
      walk(folder.children);
    }
  };
  for (const project of workspace.projects ?? []) {
    names.push(project.name);
    walk(project.folders);
  }
  return names;
};

journey(
  "a pasted collection is imported into the active workspace",
  async (ctx) => {
    const { app, user } = ctx;
    const origin = await startOrigin();
    try {
      const { token, seed } = await enterSeededWorkspace(ctx, origin);

      await importPasted({ app, user }, COLLECTION);

      await treeRow(app, "Shop");
      const names = await until(
        async () => {
          const tree = await rest(token, "GET", `/workspaces/${seed.workspaceId}`);
          const found = namesIn(tree.workspace ?? tree);
          return found.includes("List orders") && found;
        },
        { what: "the imported request on the service" },
      );
      assert.ok(names.includes("Orders"), "the collection's folder was imported");
    } finally {
      await origin.stop();
    }
  },
  { timeout: 150_000 },
);
