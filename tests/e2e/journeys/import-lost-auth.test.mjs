// A member imports a collection holding an OAuth 1.0 request and a file upload: the window says
// which auth kind it could not keep and on how many requests, and the file part keeps its file,
// also through an export from the tree and an import of that file.
import assert from "node:assert/strict";
import { mkdtempSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { journey, until } from "../harness.mjs";
import { enterSeededWorkspace, importPasted, mark, rest, rowOf, startOrigin, treeRow } from "./workspace.mjs";

const COLLECTION = JSON.stringify({
  info: { name: "Signed" },
  item: [
    { name: "Sign", request: { method: "GET", url: "https://a.test/s", auth: { type: "oauth1" } } },
    {
      name: "Up",
      request: {
        method: "POST",
        url: "https://a.test/u",
        body: { mode: "formdata", formdata: [{ key: "f", type: "file", src: "/tmp/a.png" }] },
      },
    },
  ],
});

// Items outside any folder land in one root folder named after the collection.
const importedRequests = (workspace, which = 0) =>
  (workspace.projects ?? []).filter((p) => p.name === "Signed")[which]?.folders?.[0]?.requests ?? [];
const filePartsOf = (request) =>
  (typeof request.body === "string" ? JSON.parse(request.body) : request.body).map((p) => [p.key, p.type, p.value]);

journey(
  "an import says which auth kinds it could not keep",
  async (ctx) => {
    const { app, user } = ctx;
    const origin = await startOrigin();
    try {
      const { token, seed } = await enterSeededWorkspace(ctx, origin);

      await importPasted({ app, user }, COLLECTION);
      await app.waitForText("Auth not kept on import: OAuth 1.0 on 1 request. This request now has no auth.");

      await treeRow(app, "Signed");
      const requests = await until(
        async () => {
          const tree = await rest(token, "GET", `/workspaces/${seed.workspaceId}`);
          const found = importedRequests(tree.workspace ?? tree);
          return found.length === 2 && found;
        },
        { what: "the imported requests on the service" },
      );
      const sign = requests.find((r) => r.name === "Sign");
      const up = requests.find((r) => r.name === "Up");
      assert.equal(sign.auth_type, "", "the OAuth 1.0 request was imported without auth");
      assert.deepEqual(filePartsOf(up), [["f", "file", "/tmp/a.png"]]);

      // Exported from the tree: the file part names its file in src.
      const file = join(mkdtempSync(join(ctx.desktop.dirs.home, "export-")), "signed-export.json");
      await app.answerDialogs(file);
      await user.click(
        await mark(app, "signed-more", `return ${rowOf("Signed")}?.querySelector('[aria-label="More actions"]')`),
      );
      await user.click(
        await mark(
          app,
          "export-project",
          `return [...document.querySelectorAll('[role="option"]')].find((o) => o.textContent.startsWith("Export project"))`,
        ),
      );
      await app.waitForText("Project exported");
      await user.click({ button: "Done" });
      const exported = JSON.parse(readFileSync(file, "utf8"));
      const part = exported.item[0].item.find((item) => item.name === "Up").request.body.formdata[0];
      assert.deepEqual([part.key, part.type, part.src], ["f", "file", "/tmp/a.png"]);

      // That file imported again through the dialog's file picker keeps the part's file.
      await app.answerDialogs(file);
      await user.click({ button: "Import" });
      await user.click({ text: "Drop your collection here" });
      await app.waitForText("File ready to import");
      await user.click(
        await mark(
          app,
          "import-file-go",
          "return [...document.querySelectorAll('[role=dialog] button')].find((b) => b.textContent.trim() === 'Import')",
        ),
      );
      await app.waitForText("Collection imported");
      const again = await until(
        async () => {
          const tree = await rest(token, "GET", `/workspaces/${seed.workspaceId}`);
          const found = importedRequests(tree.workspace ?? tree, 1);
          return found.length === 2 && found;
        },
        { what: "the re-imported requests on the service" },
      );
      assert.deepEqual(filePartsOf(again.find((r) => r.name === "Up")), [["f", "file", "/tmp/a.png"]]);
    } finally {
      await origin.stop();
    }
  },
  { timeout: 150_000 },
);
