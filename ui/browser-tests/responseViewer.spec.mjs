import assert from "node:assert/strict";
import { createServer } from "node:http";
import { afterNextFrame, launchBrowser, scaled, serveDist } from "./harness.mjs";
import { testBuild } from "./testBuild.mjs";

// The response panel in a real engine: the body in the code editor (formatted in a worker when
// large), raw and headers views, the preview frame's own origin, an example's edits, and the
// Model tab, whose worker chunk is fetched only when the tab opens.
const snapshot = (body, over = {}) => ({
  status: 200,
  statusText: "OK",
  ok: true,
  timeMs: 5,
  sizeBytes: body.length,
  headers: { "content-type": "application/json", "x-one": "1", "x-two": "2" },
  body,
  contentType: "application/json",
  ...over,
});

// A loopback origin that records every request it gets.
async function startRecordingOrigin() {
  const hits = [];
  const server = createServer((req, res) => {
    hits.push(req.url);
    res.writeHead(204).end();
  });
  server.on("upgrade", (req, socket) => {
    hits.push(req.url);
    socket.destroy();
  });
  await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
  return {
    url: `http://127.0.0.1:${server.address().port}`,
    hits,
    close: () => new Promise((ok) => server.close(ok)),
  };
}

async function until(check, what, timeout = 20_000) {
  const deadline = Date.now() + scaled(timeout);
  while (!(await check())) {
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((done) => setTimeout(done, 200));
  }
}

const show = (page, props) => page.evaluate((p) => window.__responsePage.show(p), props);
const waitForEditorText = (page, text, timeout = 20_000) =>
  page.waitForFunction(
    (t) =>
      [...document.querySelectorAll(".pm-code-editor .view-line")].some((line) =>
        line.textContent.replace(/\u00a0/g, " ").includes(t),
      ),
    text,
    { timeout: scaled(timeout) },
  );

export default async function responseViewer() {
  const built = await testBuild();
  const server = await serveDist(built.root);
  const browser = await launchBrowser();
  const fetched = [];
  browser.context.on("request", (r) => fetched.push(new URL(r.url()).pathname));
  try {
    const page = await browser.context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.message));
    await page.goto(server.url + "/browser-tests/pages/response.html");
    await page.waitForFunction(() => window.__responsePage);

    // A small body: formatted in place, JSON in the editor; Raw unchanged; the headers listed.
    await show(page, { response: snapshot('{"id":1,"tags":["a"], // note\n}', { contentType: "text/plain" }) });
    await waitForEditorText(page, '"tags": [');
    assert.equal(await page.locator(".pm-tab-btn", { hasText: "Headers (3)" }).count(), 1);
    // Reached by the keyboard, the read-only body draws the accent ring every control does.
    await page.getByRole("tab", { name: "Response" }).focus();
    for (let i = 0; i < 10 && !(await page.evaluate(() => !!document.activeElement?.closest(".pm-code-editor"))); i++)
      await page.keyboard.press("Tab");
    await afterNextFrame(page);
    assert.deepEqual(
      await page.evaluate(() => {
        const editor = document.activeElement.closest(".pm-code-editor");
        const s = getComputedStyle(editor);
        return [editor.dataset.readOnly, s.outlineStyle, s.outlineWidth, s.outlineColor];
      }),
      ["true", "solid", "2px", "rgb(255, 108, 55)"],
      "the focused read-only body's ring",
    );
    await page.getByRole("tab", { name: "Raw" }).click();
    await waitForEditorText(page, "// note");
    await page.getByRole("tab", { name: "Headers (3)" }).click();
    assert.deepEqual(await page.getByRole("row").allTextContents(), [
      "content-typeapplication/json",
      "x-one1",
      "x-two2",
    ]);
    assert.ok(!fetched.some((p) => p.includes("formatWorker")), "a small body is formatted in place");

    // The preview's scripts run, in an opaque origin: no storage, no cookies, no page.
    await page.evaluate(() => {
      localStorage.setItem("quvo-secret", "s");
      window.__frameSaid = [];
      window.addEventListener("message", (e) => window.__frameSaid.push(e.data));
    });
    const probe =
      "<head><title>p</title></head><body><h1>Hi</h1><script>" +
      "const tryIt = (f) => { try { return String(f()); } catch (e) { return 'denied ' + e.name; } };" +
      "parent.postMessage({ origin: self.origin, storage: tryIt(() => localStorage.getItem('quvo-secret')), cookie: tryIt(() => document.cookie)," +
      " parent: tryIt(() => parent.document.title), top: tryIt(() => { top.location.href = 'about:blank#gone'; return 'navigated'; }) }, '*');" +
      "</script></body>";
    await show(page, { response: snapshot(probe, { contentType: "text/html" }) });
    await page.getByRole("tab", { name: "Preview" }).click();
    await page.waitForFunction(() => window.__frameSaid.length > 0);
    const said = await page.evaluate(() => window.__frameSaid[0]);
    assert.equal(said.origin, "null");
    for (const key of ["storage", "cookie", "parent"]) assert.match(said[key], /^denied /, key);
    assert.equal(new URL(page.url()).hash, "", "the page was not navigated");
    const frame = page.frameLocator('iframe[title="Response Preview"]');
    assert.equal(await frame.locator("h1").textContent(), "Hi");
    assert.equal(await frame.locator("body").evaluate((b) => getComputedStyle(b).backgroundColor), "rgb(30, 30, 30)");

    // The preview gets no network: a fetch, a socket and a frame are refused by its own policy
    // (a form is already refused by the sandbox), and nothing reaches the server.
    const hostile =
      "<script>const seen = []; document.addEventListener('securitypolicyviolation', (e) => {" +
      " seen.push(e.effectiveDirective); parent.postMessage({ hostile: seen }, '*'); });" +
      `fetch('${server.url}/beacon-fetch', { mode: 'no-cors' }).catch(() => {});` +
      `try { new WebSocket('${server.url.replace(/^http/, "ws")}/beacon-socket'); } catch {}` +
      "</script><head></head><body>" +
      `<iframe src="${server.url}/beacon-frame"></iframe></body>`;
    await page.evaluate(() => {
      window.__frameSaid = [];
    });
    await page.getByRole("tab", { name: "Response" }).click();
    await show(page, { response: snapshot(hostile, { contentType: "text/html" }) });
    await page.getByRole("tab", { name: "Preview" }).click();
    const refusedAll = () =>
      window.__frameSaid.some(
        (m) => m.hostile?.filter((d) => d === "connect-src").length === 2 && m.hostile.includes("frame-src"),
      );
    await page.waitForFunction(refusedAll, null, { timeout: scaled(10_000) });
    assert.deepEqual(
      fetched.filter((p) => p.startsWith("/beacon")),
      [],
      "nothing reached the server",
    );

    // The policy holds whatever the body's first bytes: parser-only spaces, comment forms the
    // parser closes early, a late or missing doctype, text first. What counts is what reaches
    // an origin of its own (the browser names a preload it then refuses as a request too).
    const beacon = await startRecordingOrigin();
    try {
      const doc = (name) =>
        `<!DOCTYPE html><html><head><title>p</title><link rel="stylesheet" href="${beacon.url}/style-${name}"></head><body>` +
        `<img src="${beacon.url}/image-${name}"><script>` +
        `fetch('${beacon.url}/fetch-${name}', { mode: 'no-cors' }).then(() => 'sent', () => 'blocked')` +
        `.then((fetch) => parent.postMessage({ prefixed: '${name}', fetch }, '*'));` +
        `try { new WebSocket('${beacon.url.replace(/^http/, "ws")}/socket-${name}'); } catch {}` +
        "</script></body></html>";
      const prefixed = [
        ["bom", (d) => "\uFEFF" + d],
        ["nbsp", (d) => "\u00A0" + d],
        ["bom-line-separator", (d) => "\uFEFF\u2028" + d],
        ["abrupt-comment", (d) => "<!--><p>before</p>-->" + d],
        ["bang-comment", (d) => "<!-- c --!><p>before</p>-->" + d],
        ["three-dash-comment", (d) => "<!---><p>before</p>-->" + d],
        ["uppercase-doctype", (d) => d.replace("<!DOCTYPE html>", "<!DOCTYPE HTML>")],
        ["no-doctype", (d) => d.replace("<!DOCTYPE html>", "")],
        ["text-first", (d) => "plain words " + d.replace(/^[\s\S]*<body>/, "")],
      ];
      for (const [name, prefix] of prefixed) {
        await page.evaluate(() => {
          window.__frameSaid = [];
        });
        await page.getByRole("tab", { name: "Response" }).click();
        await show(page, { response: snapshot(prefix(doc(name)), { contentType: "text/html" }) });
        await page.getByRole("tab", { name: "Preview" }).click();
        await page.waitForFunction((n) => window.__frameSaid.some((m) => m.prefixed === n), name, {
          timeout: scaled(10_000),
        });
        const report = await page.evaluate((n) => window.__frameSaid.find((m) => m.prefixed === n), name);
        assert.equal(report.fetch, "blocked", `a fetch after the ${name} prefix`);
      }
      assert.deepEqual(beacon.hits, [], "nothing reached the origin from a prefixed body");
    } finally {
      await beacon.close();
    }

    // A large body: formatted in the worker, then shown; the page keeps answering meanwhile.
    const items = Array.from({ length: 60_000 }, (_, i) => ({ id: i, name: "item " + i, tags: ["x", "y"] }));
    await show(page, { response: snapshot(JSON.stringify(items)) });
    await page.getByRole("tab", { name: "Response" }).click();
    await waitForEditorText(page, '"name": "item 0"');
    assert.ok(
      fetched.some((p) => p.includes("formatWorker")),
      "a large body is formatted in a worker",
    );
    // Its text goes into the editor in parts, and all of it arrives: the end holds the note.
    await page.locator(".pm-response-panel .pm-code-editor .view-lines").first().click();
    await until(async () => {
      await page.keyboard.press("Control+End");
      return page.evaluate(() =>
        [...document.querySelectorAll(".pm-code-editor .view-line")].some((l) =>
          l.textContent.replace(/\u00a0/g, " ").includes("Raw shows it whole"),
        ),
      );
    }, "the end of a large body");
    await page.keyboard.press("Control+Home");

    // The body's editor stays from answer to answer: kept, hidden, while the next send runs and
    // while a large answer is formatted, then given the new text (an answer makes no editor).
    const kept = () => page.locator('.pm-code-editor[data-kept="1"]').count();
    await page.evaluate(() => {
      document.querySelector(".pm-response-panel .pm-code-editor").dataset.kept = "1";
    });
    await show(page, { isSending: true });
    await page.waitForSelector('.pm-response-panel[data-state="loading"]');
    assert.equal(await kept(), 1, "the editor is kept while the send runs");
    assert.equal(await page.locator(".pm-code-editor").evaluate((el) => getComputedStyle(el).visibility), "hidden");
    await show(page, { response: snapshot(JSON.stringify(items.map((item) => ({ ...item, again: true })))) });
    await waitForEditorText(page, '"again": true');
    assert.equal(await kept(), 1, "the answer's text is set in the same editor");
    await show(page, { response: snapshot('{"small":1}', { contentType: "text/plain" }) });
    await waitForEditorText(page, '"small": 1');
    assert.equal(await kept(), 1);
    // The parts of the text before it, still going in, stopped: the new text stands alone. A
    // part goes in a frame and a task after the one before; two such turns, and one part more
    // would have gone in and been drawn.
    await afterNextFrame(page);
    await afterNextFrame(page);
    const shownLines = await page.evaluate(() =>
      [...document.querySelectorAll(".pm-response-panel .pm-code-editor .view-line")].map((l) =>
        l.textContent.replace(/\u00a0/g, " "),
      ),
    );
    assert.equal(shownLines.length, 3, shownLines.join("\n"));
    assert.ok(!shownLines.some((l) => l.includes("item")), shownLines.join("\n"));

    // An example: its body edited as written.
    await show(page, { response: snapshot('{"a":1}'), editable: true, exampleContentKey: "9" });
    await waitForEditorText(page, '{"a":1}');
    await page.locator(".pm-code-editor .view-lines").first().click();
    await page.keyboard.press("End");
    await page.keyboard.type(" ");
    await page.waitForFunction(() => window.__edits.some((e) => e.body === '{"a":1} '));
    await page.getByLabel("HTTP status code").fill("404");
    await page.getByLabel("HTTP status code").press("Enter");
    assert.ok(
      await page.evaluate(() =>
        window.__edits.some((e) => e.status === 404 && e.statusText === "Not Found" && e.ok === false),
      ),
    );

    // The Model tab: its worker comes only now, and generates from the response.
    assert.ok(!fetched.some((p) => p.includes("modelWorker")), "no type-model worker before the Model tab");
    await show(page, { response: snapshot('{"data":{"id":1,"name":"x"}}') });
    await page.getByRole("tab", { name: "Model" }).click();
    await waitForEditorText(page, "interface PingResponse", 30_000);
    assert.ok(
      fetched.some((p) => p.includes("modelWorker")),
      "the type-model worker was fetched",
    );
    await page.getByRole("button", { name: "Rust" }).click();
    await waitForEditorText(page, "pub struct PingResponse", 30_000);
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
    await server.close();
  }
}
