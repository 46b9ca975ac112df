// A member runs every request of a project from the header's Auto Request: the origin is asked
// in the tree's order, and each answer is saved on the service as an example.
import assert from "node:assert/strict";
import { journey, service, until } from "../harness.mjs";
import { enterAsNewMember, seedWorkspace, serviceRequest, startOrigin, treeRow } from "./workspace.mjs";

journey(
  "Auto Request runs a project in order and keeps each answer as an example",
  async (ctx) => {
    const { app, user } = ctx;
    const origin = await startOrigin();
    try {
      const token = await enterAsNewMember(ctx, service.newMobile());
      const seed = await seedWorkspace(token, { origin: origin.url });
      await treeRow(app, "Accounts API");

      await user.click({ label: "Auto request all endpoints" });
      await app.waitForText("Run project endpoints");
      await user.click({ button: "Run all" });
      await until(() => origin.hits.length === 2, { what: "both requests to reach the origin" });
      assert.deepEqual(
        origin.hits.map((hit) => hit.url),
        ["/users", "/users/1"],
        "sent one by one in the tree's order",
      );

      for (const id of [seed.requestId, seed.getUserId]) {
        const request = await until(
          async () => {
            const found = await serviceRequest(token, seed.workspaceId, id);
            return (found?.examples ?? []).length > 0 && found;
          },
          { what: `an example saved for request ${id}` },
        );
        assert.match(request.examples[0].name, /200/);
      }
    } finally {
      await origin.stop();
    }
  },
  { timeout: 150_000 },
);
