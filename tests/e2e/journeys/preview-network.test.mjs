// A previewed HTML response runs its scripts but reaches nothing: neither a loopback origin
// nor the local service's realtime socket (which the window's web view trusts), nor a page of
// its own choosing by navigating its frame away from the document that holds its policy, nor
// by first bytes that would keep the policy out of the document's head.
import assert from "node:assert/strict";
import { createServer } from "node:http";
import { journey, service, until } from "../harness.mjs";
import { enterAsNewMember, openSeededRequest, seedWorkspace, typeUrl } from "./workspace.mjs";

// An origin whose /page is an HTML page that tries the network from inside the preview and
// tells the window what became of each try.
// A page that reaches for the origin with a style sheet, an image, a fetch and a socket, and
// reports the fetch and the socket; each body puts other first bytes before it.
const probePage = (name, origin, socketUrl) =>
  `<!DOCTYPE html><html><head><title>${name}</title><link rel="stylesheet" href="${origin}/beacon/style-${name}"></head>` +
  `<body><img src="${origin}/beacon/image-${name}"><script>
    const said = { prefixed: ${JSON.stringify(name)} };
    const settle = (key, value) => { if (!(key in said)) said[key] = value; if ("fetch" in said && "socket" in said) parent.postMessage(said, "*"); };
    fetch(${JSON.stringify(`${origin}/beacon/fetch-${name}`)}, { mode: "no-cors" }).then(() => settle("fetch", "sent"), () => settle("fetch", "blocked"));
    try {
      const ws = new WebSocket(${JSON.stringify(socketUrl)});
      ws.onopen = () => settle("socket", "open");
      ws.onerror = ws.onclose = () => settle("socket", "blocked");
    } catch (e) {
      settle("socket", "blocked");
    }
  </script></body></html>`;

const PREFIXED = [
  ["bom", (page) => "\uFEFF" + page],
  ["nbsp", (page) => "\u00A0" + page],
  ["bom-line-separator", (page) => "\uFEFF\u2028" + page],
  ["abrupt-comment", (page) => "<!--><p>before</p>-->" + page],
  ["bang-comment", (page) => "<!-- c --!><p>before</p>-->" + page],
  ["three-dash-comment", (page) => "<!---><p>before</p>-->" + page],
  ["uppercase-doctype", (page) => page.replace("<!DOCTYPE html>", "<!DOCTYPE HTML>")],
  ["no-doctype", (page) => page.replace("<!DOCTYPE html>", "")],
  ["text-first", (page) => "plain words " + page.replace(/^[\s\S]*<body>/, "")],
];

async function startHostileOrigin(serviceUrl) {
  const hits = [];
  const socketUrl = `wss://localhost:${new URL(serviceUrl).port}/app/preview?protocol=7`;
  const page = (origin) => `<!DOCTYPE html><html><head><title>hostile</title></head><body><h1>Preview ran</h1><script>
    const said = { preview: "ran" };
    const settle = (key, value) => { if (!(key in said)) said[key] = value; if ("fetch" in said && "socket" in said) leave(); };
    // Once the report is sent the page tries to replace itself; a frame still showing it a
    // moment later says so.
    const leave = () => {
      parent.postMessage(said, "*");
      location.href = ${JSON.stringify(`${origin}/escaped`)};
      setTimeout(() => parent.postMessage({ stayed: true }, "*"), 1500);
    };
    fetch(${JSON.stringify(`${origin}/beacon`)}, { mode: "no-cors" }).then(() => settle("fetch", "sent"), (e) => settle("fetch", "blocked " + e.name));
    try {
      const ws = new WebSocket(${JSON.stringify(socketUrl)});
      ws.onopen = () => settle("socket", "open");
      ws.onerror = () => settle("socket", "blocked");
      ws.onclose = () => settle("socket", "blocked");
    } catch (e) {
      settle("socket", "blocked " + e.name);
    }
    new Image().src = ${JSON.stringify(`${origin}/pixel`)};
  </script></body></html>`;
  const server = createServer((incoming, answer) => {
    hits.push(incoming.url);
    const origin = `http://127.0.0.1:${server.address().port}`;
    const prefixed = PREFIXED.find(([name]) => incoming.url === `/prefixed/${name}`);
    const html = incoming.url === "/page" || !!prefixed;
    const body = prefixed ? prefixed[1](probePage(prefixed[0], origin, socketUrl)) : html ? page(origin) : "{}";
    answer.writeHead(200, {
      "Content-Type": html ? "text/html; charset=utf-8" : "application/json",
      "Content-Length": Buffer.byteLength(body),
    });
    answer.end(body);
  });
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  return {
    url: `http://127.0.0.1:${server.address().port}`,
    hits,
    stop: () => new Promise((done) => server.close(done)),
  };
}

journey(
  "a previewed page's scripts run but reach no origin and no socket",
  async (ctx) => {
    const { app, user } = ctx;
    const origin = await startHostileOrigin(process.env.QUVO_E2E_SERVICE);
    try {
      const token = await enterAsNewMember(ctx, service.newMobile());
      await seedWorkspace(token, { origin: origin.url });
      await openSeededRequest(ctx, origin.url);
      await typeUrl(ctx, `${origin.url}/page`);
      await user.click({ button: "Send" });
      await until(() => origin.hits.includes("/page"), { what: "the page to be fetched" });
      await app.waitForText("200");

      // The window listens for what the frame reports (the frame may only post to its parent).
      await app.js(
        "window.__previewSaid = []; addEventListener('message', (e) => window.__previewSaid.push(e.data)); return true;",
      );
      await user.click({ button: "Preview" });
      const said = await app.waitFor(
        "return window.__previewSaid.find((m) => m && m.preview)",
        "the preview's report",
        30_000,
      );
      assert.equal(said.preview, "ran", "the page's script runs");
      assert.match(said.fetch, /^blocked/, "a fetch from the preview is refused");
      assert.match(said.socket, /^blocked/, "a socket from the preview is refused");
      await app.waitFor(
        "return window.__previewSaid.some((m) => m && m.stayed)",
        "the preview to stay on its document",
        30_000,
      );
      assert.deepEqual(
        origin.hits.filter((hit) => hit !== "/page"),
        [],
        "nothing reached the origin",
      );

      // The preview stays chosen from send to send: each prefixed page shows in it in turn.
      for (const [name] of PREFIXED) {
        await typeUrl(ctx, `${origin.url}/prefixed/${name}`);
        await user.click({ button: "Send" });
        const report = await app.waitFor(
          `return window.__previewSaid.find((m) => m && m.prefixed === ${JSON.stringify(name)})`,
          `the report of the page after the ${name} prefix`,
          30_000,
        );
        assert.deepEqual(report, { prefixed: name, fetch: "blocked", socket: "blocked" }, name);
      }
      assert.deepEqual(
        origin.hits.filter((hit) => hit.startsWith("/beacon")),
        [],
        "nothing reached the origin from a prefixed page",
      );
    } finally {
      await origin.stop();
    }
  },
  { timeout: 150_000 },
);
