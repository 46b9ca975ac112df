// A member imports a collection holding an OAuth 1.0 request and a file upload: the window says
// which auth kind it could not keep and on how many requests, and the file part keeps its file.
import assert from "node:assert/strict";
import { journey, until } from "../harness.mjs";
import { enterSeededWorkspace, importPasted, rest, startOrigin, treeRow } from "./workspace.mjs";

const COLLECTION = JSON.stringify({
  info: { name: "Signed" },
  item: [
    { name: "Sign", request: { method: "GET", url: "https://a.test/s", auth: { type: "oauth1" } } },
    { name: "Up", request: { method: "POST", url: "https://a.test/u", body: { mode: "formdata", formdata: [{ key: "f", type: "file", src: "/tmp/a.png" }] } } },
  ],
});

// Items outside any folder land in one root folder named after the collection.
const importedRequests = (workspace) => (workspace.projects ?? []).find((p) => p.name === "Signed")?.folders?.[0]?.requests ?? [];

journey("an import says which auth kinds it could not keep", async (ctx) => {
  const { app, user } = ctx;
  const origin = await startOrigin();
  try {
    const { token, seed } = await enterSeededWorkspace(ctx, origin);

    await importPasted({ app, user }, COLLECTION);
    await app.waitForText("Auth not kept on import: OAuth 1.0 on 1 request. This request now has no auth.");

    await treeRow(app, "Signed");
    const requests = await until(async () => {
      const tree = await rest(token, "GET", `/workspaces/${seed.workspaceId}`);
      const found = importedRequests(tree.workspace ?? tree);
      return found.length === 2 && found;
    }, { what: "the imported requests on the service" });
    const sign = requests.find((r) => r.name === "Sign");
    const up = requests.find((r) => r.name === "Up");
    assert.equal(sign.auth_type, "", "the OAuth 1.0 request was imported without auth");
    const parts = typeof up.body === "string" ? JSON.parse(up.body) : up.body;
    assert.deepEqual(parts.map((p) => [p.key, p.type, p.value]), [["f", "file", "/tmp/a.png"]]);
  } finally {
    await origin.stop();
  }
}, { timeout: 150_000 });
