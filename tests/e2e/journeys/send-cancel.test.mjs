// Send from the request bar to a loopback origin: a URL without a scheme goes out with http://,
// Cancel of a slow send reads cancelled at once and its late answer changes nothing, and an
// unresolved variable stops the send before anything leaves. Each outcome is also kept in the
// native display store under the member's key of the tab.
import assert from "node:assert/strict";
import { createServer } from "node:http";
import { journey, service, until } from "../harness.mjs";
import { enterAsNewMember, memberDisplayKey, openSeededRequest, seedWorkspace, typeUrl } from "./workspace.mjs";

// Answers /ping at once and /slow when the journey lets it go; `finished` lists the paths answered.
async function startCountingOrigin() {
  const hits = [];
  const finished = [];
  const held = [];
  const server = createServer((incoming, answer) => {
    hits.push(incoming.url);
    const reply = () => {
      const body = '{"pong":true}';
      answer.writeHead(200, { "Content-Type": "application/json", "Content-Length": Buffer.byteLength(body) });
      answer.end(body);
      finished.push(incoming.url);
    };
    if (incoming.url === "/slow") held.push(reply);
    else reply();
  });
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  return {
    port: server.address().port,
    hits,
    finished,
    release: () => held.splice(0).forEach((reply) => reply()),
    stop: () => {
      server.closeAllConnections();
      return new Promise((done) => server.close(done));
    },
  };
}

/** What the native display store holds for a key, read through the page's bridge. */
const stored = (app, key) =>
  app.js(`return await window.__QUVO__.invoke('get_response_display_cmd', { key: ${JSON.stringify(key)} })`);

journey(
  "a send without a scheme is answered, a cancelled one stays cancelled, an unresolved variable sends nothing",
  async (ctx) => {
    const { app, user } = ctx;
    const origin = await startCountingOrigin();
    const base = `http://127.0.0.1:${origin.port}`;
    try {
      const mobile = service.newMobile();
      const token = await enterAsNewMember(ctx, mobile);
      const seed = await seedWorkspace(token, { origin: base });
      await openSeededRequest(ctx, base);
      const key = memberDisplayKey(mobile, `request:${seed.requestId}`);

      // A send without a scheme goes out with http:// in front and comes back to the tab.
      await typeUrl(ctx, `127.0.0.1:${origin.port}/ping`);
      await user.click({ button: "Send" });
      await until(() => origin.finished.includes("/ping"), { what: "the origin to answer /ping" });
      await app.waitForText('"pong"', 45_000);
      const sent = await until(async () => (await stored(app, key))?.response && stored(app, key), {
        what: "the answer in the native store",
      });
      assert.equal(sent.response.status, 200);
      assert.equal(sent.response.body.replace(/\s+/g, ""), '{"pong":true}');
      assert.deepEqual(sent.failedRequest, { method: "GET", url: `${base}/ping` });

      // Cancel of a slow send: the panel reads cancelled at once; the late answer changes nothing.
      await typeUrl(ctx, `${base}/slow`);
      await user.click({ button: "Send" });
      await until(() => origin.hits.includes("/slow"), { what: "the slow send to reach the origin" });
      await user.click({ button: "Cancel" });
      // At once: the origin still holds its answer.
      await app.waitForText("Request cancelled");
      assert.deepEqual(origin.finished, ["/ping"], "cancelled before the slow answer came");
      origin.release();
      await until(() => origin.finished.includes("/slow"), { what: "the slow answer to arrive late" });
      // The late answer has had its turn once the store still says cancelled after it.
      const late = await until(async () => (await stored(app, key))?.cancelled && stored(app, key), {
        what: "the cancel in the native store",
      });
      assert.equal(late.response, null, "the late answer never became the tab's response");
      assert.ok(
        await app.js('return document.body.innerText.includes("Request cancelled")'),
        "the panel still reads cancelled",
      );
      assert.ok(
        await app.js('return [...document.querySelectorAll("button")].some((b) => b.textContent.trim() === "Send")'),
        "the send is over",
      );

      // An unresolved variable stops with its message and nothing reaches the origin.
      const before = origin.hits.length;
      await typeUrl(ctx, "{{host}}/users");
      await user.click({ button: "Send" });
      const message =
        "Environment variable not resolved: {{host}}\nOpen Environments and add a value, or enable the variable for this project.";
      const stopped = await until(async () => (await stored(app, key))?.errorMessage && stored(app, key), {
        what: "the stop in the native store",
      });
      // The stop is kept with the request it stopped at, in the native store too.
      assert.equal(stopped.errorMessage, message);
      assert.deepEqual(stopped.failedRequest, { method: "GET", url: "http://{{host}}/users" });
      await app.waitForText("Environment variable not resolved: {{host}}");
      assert.equal(origin.hits.length, before, "nothing reached the origin");
    } finally {
      await origin.stop();
    }
  },
  { timeout: 150_000 },
);
