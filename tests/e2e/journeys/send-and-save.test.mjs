// A member opens a request from the sidebar, points its URL at a variable, sends it to a loopback
// origin and reads the answer, then saves it and finds the change on the service.
import assert from "node:assert/strict";
import { journey, service, until } from "../harness.mjs";
import {
  enterAsNewMember,
  openSeededRequest,
  seedWorkspace,
  serviceRequest,
  startOrigin,
  typeUrl,
} from "./workspace.mjs";

journey(
  "a request edited to use a variable is sent, answered and saved",
  async (ctx) => {
    const { app, user } = ctx;
    const origin = await startOrigin();
    try {
      const token = await enterAsNewMember(ctx, service.newMobile());
      const seed = await seedWorkspace(token, { origin: origin.url });
      await openSeededRequest(ctx, origin.url);

      await typeUrl(ctx, "{{origin}}/users?page=2");
      await user.click({ button: "Send" });
      await until(() => origin.hits.length === 1, { what: "the origin to be asked" });
      assert.deepEqual(
        origin.hits[0],
        { method: "GET", url: "/users?page=2" },
        "the variable was replaced before sending",
      );
      // The answer's body is shown (the response viewer may set it with non-breaking spaces).
      await app.waitForText('"hit"', 45_000);
      await app.waitForText("200");

      await user.click({ button: "Save" });
      const saved = await until(
        async () => {
          const request = await serviceRequest(token, seed.workspaceId, seed.requestId);
          return request?.url === "{{origin}}/users?page=2" && request;
        },
        { what: "the saved URL on the service" },
      );
      assert.equal(saved.name, "List users");
    } finally {
      await origin.stop();
    }
  },
  { timeout: 150_000 },
);
