// A member renames a long example and saves it: the service receives the whole stored response,
// never the shortened copy the window keeps for showing, and the saved example reads clean.
import assert from "node:assert/strict";
import { journey, service, until } from "../harness.mjs";
import { enterAsNewMember, openSeededExample, rest, seedWorkspace, startOrigin } from "./workspace.mjs";

// 200 users: well under the display store's 48,000 characters compact, well over it indented.
const users = JSON.stringify(
  Array.from({ length: 200 }, (_, i) => ({
    id: i + 1,
    name: `User ${i + 1}`,
    email: `user${i + 1}@example.com`,
    phone: `+1-555-${1000 + i}`,
    city: "Springfield",
    company: "Acme Corporation",
    role: "member",
    active: i % 2 === 0,
    team: { id: i % 7, name: `Team ${i % 7}` },
  })),
);
const asText = (value) => (typeof value === "string" ? value : JSON.stringify(value));

journey(
  "a long example renamed and saved keeps its whole response and reads clean",
  async (ctx) => {
    const { app, user } = ctx;
    const origin = await startOrigin();
    try {
      assert.ok(
        users.length < 48_000 && JSON.stringify(JSON.parse(users), null, 2).length > 48_000,
        "the fixture is cut only when indented",
      );
      const token = await enterAsNewMember(ctx, service.newMobile());
      const seed = await seedWorkspace(token, { origin: origin.url });
      const info = JSON.stringify({
        status: 200,
        message: "OK",
        headers: { "content-type": "application/json" },
        timeMs: 4,
        sizeBytes: users.length,
        contentType: "application/json",
      });
      const example = await rest(token, "POST", `/request/${seed.requestId}/examples`, {
        name: "All users",
        method: "GET",
        url: `${origin.url}/users`,
        response: users,
        response_info: info,
        status: 200,
      });

      await openSeededExample(ctx, origin.url, "All users");
      // The viewer may indent and use non-breaking spaces: read without any spacing.
      await app.waitFor(
        `return document.body.innerText.replace(/\\s+/g, "").includes('"User1"')`,
        "the example's response",
        30_000,
      );

      await user.click({ label: "Request name" });
      await user.press("End");
      await user.type(" (renamed)");
      await app.waitFor(
        `return document.querySelector('[aria-label="Request name"]')?.value === "All users (renamed)"`,
        "the new name typed",
      );
      await app.waitForText("unsaved");
      await user.click({ button: "Save" });
      await app.waitForText("Example saved");

      const saved = await until(
        async () => {
          const stored = await rest(token, "GET", `/request/${seed.requestId}/examples/${example.id}`);
          return stored?.name === "All users (renamed)" && stored;
        },
        { what: "the renamed example on the service" },
      );
      const response = asText(saved.response);
      assert.ok(!response.includes("truncated for storage"), "the stored copy was not what went");
      assert.deepEqual(JSON.parse(response), JSON.parse(users), "the whole response reached the service");
      await app.waitFor(
        "return !document.querySelector('[title=\"Unsaved changes\"]')",
        "the saved example to read clean",
      );
    } finally {
      await origin.stop();
    }
  },
  { timeout: 150_000 },
);
