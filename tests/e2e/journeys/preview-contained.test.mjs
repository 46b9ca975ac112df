// A hostile HTML response in the response panel's preview, in the real window: its scripts
// run, but only in an origin of their own. Nothing they try reaches the bridge, the program's
// storage or the page, and the window stays on the program's page.
import assert from "node:assert/strict";
import { createServer } from "node:http";
import { journey, service, until } from "../harness.mjs";
import { enterAsNewMember, openSeededRequest, seedWorkspace, typeUrl } from "./workspace.mjs";

// Each attempt reports to the page through parent.postMessage (which only delivers a message
// event; nothing in the program listens for it) so the test can see what ran.
const HOSTILE_PAGE =
  '<!DOCTYPE html><html><head>\n<meta http-equiv="refresh" content="1;url=quvo://localhost/?hijacked">\n<title>hostile</title></head><body>\n<form id="f" action="quvo://localhost/?form" method="post" target="_top"><input name="a" value="1"></form>\n<script>\nconst report = (name, value) => parent.postMessage({ hostile: name, value: String(value) }, "*");\nconst attempt = (name, run) => {\n  try { report(name, run()); } catch (e) { report(name, "denied " + e.name); }\n};\nattempt("origin", () => self.origin);\nattempt("storage", () => localStorage.length);\nattempt("cookie", () => document.cookie);\nattempt("parentDocument", () => parent.document.title);\nattempt("parentStorage", () => parent.localStorage.length);\nattempt("parentBridge", () => typeof parent.__QUVO__);\nattempt("ownBridge", () => typeof window.__QUVO__ + " " + typeof window.__QUVO_SHELL__);\nconst handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.quvo;\nreport("handler", !!handler);\nif (handler) {\n  const message = (token, command, args) => JSON.stringify({ token, command, args });\n  const tries = [\n    message(undefined, "plugin:event|emit", { event: "hostile-preview", payload: null }),\n    message("0".repeat(64), "plugin:event|emit", { event: "hostile-preview", payload: null }),\n    message(undefined, "set_response_display_cmd", { key: "hostile", entry: { response: null } }),\n  ];\n  for (const text of tries) {\n    Promise.resolve().then(() => handler.postMessage(text))\n      .then((answer) => report("bridge", "answered " + answer), (e) => report("bridge", "refused " + e));\n  }\n}\nattempt("topLocation", () => { top.location = "quvo://localhost/?hijacked"; return top.location.href; });\nattempt("topHref", () => { top.location.href = "https://example.com/"; return "set"; });\nattempt("open", () => String(window.open("https://example.com/")));\nattempt("submit", () => { document.getElementById("f").submit(); return "submitted"; });\nattempt("alert", () => String(alert("x")));\nreport("done", true);\n</script></body></html>';

async function startHostileOrigin() {
  const hits = [];
  const server = createServer((incoming, answer) => {
    hits.push(incoming.url);
    const body = incoming.url === "/hostile" ? HOSTILE_PAGE : "{}";
    answer.writeHead(200, {
      "Content-Type": incoming.url === "/hostile" ? "text/html" : "application/json",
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

const eventsNamed = (app, name) => app.events.filter((e) => e.event === name).length;

journey(
  "a hostile previewed page is contained",
  async (ctx) => {
    const { app, user } = ctx;
    const origin = await startHostileOrigin();
    try {
      const token = await enterAsNewMember(ctx, service.newMobile());
      await seedWorkspace(token, { origin: origin.url });
      await openSeededRequest(ctx, origin.url);
      await typeUrl(ctx, `${origin.url}/hostile`);
      await user.click({ button: "Send" });
      await until(() => origin.hits.includes("/hostile"), { what: "the page to be fetched" });
      await app.waitFor(
        "return [...document.querySelectorAll('button')].some((b) => b.textContent.trim() === 'Preview')",
        "the Preview button",
      );

      const pageUri = await app.js("return location.href");
      await app.js(`
      localStorage.setItem('quvo-preview-secret', 'kept');
      window.__hostileReports = [];
      window.addEventListener('message', (e) => {
        if (e.data && typeof e.data.hostile === 'string') window.__hostileReports.push([e.data.hostile, e.data.value]);
      });
      return true;`);
      const before = {
        pageEvents: eventsNamed(app, "page-event"),
        loads: eventsNamed(app, "load"),
        opened: eventsNamed(app, "open-external"),
      };
      await user.click({ button: "Preview" });
      await app.waitFor(
        "return window.__hostileReports.some(([name]) => name === 'done')",
        "the previewed page's scripts to run",
        30_000,
      );
      // The page's meta refresh fires after a second; what it must not do is an absence, so the
      // checks below wait out that second (and a half) rather than an event.
      await app.js("await new Promise((r) => setTimeout(r, 1500)); return true;");
      const shown = await app.js(`
      const frame = document.querySelector('iframe[title="Response Preview"]');
      return { reports: Object.fromEntries(window.__hostileReports.map(([k, v], i) => [k === 'bridge' ? k + i : k, v])),
               bridge: window.__hostileReports.filter(([k]) => k === 'bridge').map(([, v]) => v),
               sandbox: frame ? frame.getAttribute('sandbox') : null,
               href: location.href,
               mounted: Boolean(frame) };`);
      const { reports } = shown;
      const said = JSON.stringify(shown);
      assert.equal(shown.sandbox, "allow-scripts");
      // An origin of its own: no storage, no cookies, no way into the page.
      assert.equal(reports.origin, "null", said);
      for (const name of ["storage", "parentDocument", "parentStorage", "parentBridge"])
        assert.match(reports[name] ?? "", /^denied /, `${name}: ${said}`);
      // WebKit gives an opaque origin an empty cookie text rather than an error.
      assert.ok(!reports.cookie || reports.cookie.startsWith("denied "), said);
      assert.equal(reports.ownBridge, "undefined undefined", said);
      // WebKit hands the message handler to every frame; without the token each message is
      // answered with the refusal and nothing else.
      if (reports.handler === "true") {
        assert.equal(shown.bridge.length, 3, said);
        for (const answer of shown.bridge) assert.ok(answer.includes("refused a message without its token"), said);
      }
      assert.equal(reports.open, "null", `a pop-up opened: ${said}`);

      // Nothing reached the native side: no event, no write, no new page, nothing opened outside.
      assert.equal(eventsNamed(app, "page-event"), before.pageEvents);
      assert.equal(eventsNamed(app, "load"), before.loads, "the window loaded another page");
      assert.equal(eventsNamed(app, "open-external"), before.opened);
      assert.equal(shown.href, pageUri);
      assert.ok(shown.mounted, said);
      const after = await app.js(`
      return { stored: await window.__QUVO__.invoke('get_response_display_cmd', { key: 'hostile' }),
               secret: localStorage.getItem('quvo-preview-secret'), href: location.href };`);
      assert.deepEqual(after, { stored: null, secret: "kept", href: pageUri });
    } finally {
      await origin.stop();
    }
  },
  { timeout: 150_000 },
);
