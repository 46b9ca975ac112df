import assert from "node:assert/strict";
import { createServer } from "node:http";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { launchBrowser } from "./harness.mjs";
import { loadDocsGenerator } from "./docsGenerator.mjs";

/** A loopback origin that answers every request (preflights included) with what it received. */
async function echoServer() {
  const received = [];
  const server = createServer((req, res) => {
    let body = "";
    req.on("data", (chunk) => (body += chunk));
    req.on("end", () => {
      const cors = {
        "access-control-allow-origin": "*",
        "access-control-allow-headers": "*, Authorization",
        "access-control-allow-methods": "GET, POST, PUT, PATCH, DELETE",
      };
      if (req.method === "OPTIONS") return res.writeHead(204, cors).end();
      received.push({ method: req.method, url: req.url, headers: req.headers, body });
      // A body sent to /bodies comes back as the answer's payload, as it was sent.
      const payload = req.url.startsWith("/bodies") ? body : JSON.stringify({ echoed: req.url, got: body });
      const answer = JSON.stringify({ code: 200, headers: {}, body: payload });
      res
        .writeHead(req.url.startsWith("/missing") ? 404 : 200, { ...cors, "content-type": "application/json" })
        .end(answer);
    });
  });
  await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
  return {
    origin: `http://127.0.0.1:${server.address().port}`,
    received,
    close: () => new Promise((ok) => server.close(ok)),
  };
}

/** Opens a file and records everything a payload could do: dialogs, marker logs, navigations, requests. */
async function openWatched(context, file, marker) {
  const page = await context.newPage();
  const seen = { dialogs: [], marks: [], navigations: [], requests: [], errors: [] };
  page.on("dialog", (dialog) => {
    seen.dialogs.push(dialog.message());
    dialog.dismiss().catch(() => {});
  });
  // A payload logs with console.log; the browser's own errors may quote a payload's text.
  page.on(
    "console",
    (message) => message.type() === "log" && message.text().includes(marker) && seen.marks.push(message.text()),
  );
  page.on("pageerror", (error) => seen.errors.push(error.message));
  page.on("request", (request) => seen.requests.push({ url: request.url(), type: request.resourceType() }));
  page.on("framenavigated", (frame) => seen.navigations.push(frame.url()));
  await page.goto(pathToFileURL(file).href);
  await page.waitForSelector(".sw-item, #land-config-grid .config-card", { state: "attached" });
  return { page, seen };
}

/**
 * Resolves once whatever a payload could ride on has had its turn: every frame has loaded, every
 * image has loaded or failed, and a task queued after that (a refresh of no delay) has run.
 */
async function settled(page) {
  await Promise.all(page.frames().map((frame) => frame.waitForLoadState("load")));
  await page.waitForFunction(() => [...document.images].every((image) => image.complete));
  await page.evaluate(() => new Promise((done) => setTimeout(done, 0)));
}

function assertNothingRan(seen, fileUrl, allowedOrigins) {
  assert.deepEqual(seen.dialogs, [], "no dialog");
  assert.deepEqual(seen.marks, [], "no marker logged");
  assert.deepEqual(seen.errors, [], "no page error");
  assert.deepEqual([...new Set(seen.navigations)], [fileUrl], "no navigation");
  // Only the page itself loads; the sandbox's own requests go to the loopback origin (or, for a
  // path that resolves against the file's origin, to a file URL that the browser refuses).
  const loads = seen.requests.filter((r) => r.type !== "fetch" && r.url !== fileUrl);
  assert.deepEqual(loads, [], "nothing loaded beyond the page");
  const sends = seen.requests.filter(
    (r) =>
      r.type === "fetch" &&
      !r.url.startsWith("file:") &&
      !allowedOrigins.some((origin) => r.url.startsWith(origin + "/")),
  );
  assert.deepEqual(sends, [], "test requests go to the sandbox's origin only");
}

// The generated page opened from disk: the hostile corpus runs nowhere, the sandbox reaches a
// loopback origin, and the page works without any network.
export default async function docsPage() {
  const dir = mkdtempSync(join(tmpdir(), "quvo-docs-page-"));
  const generator = await loadDocsGenerator();
  const echo = await echoServer();
  const browser = await launchBrowser();
  try {
    const {
      buildDocsHtml,
      hostileProject,
      hostileConfig,
      HOSTILE_LOGOS,
      MARKER,
      XSS_CORPUS,
      normalizeProject,
      defaultDocsConfig,
    } = generator.modules;

    // 1. Every field hostile; every card opened, sandboxed and sent; the token set.
    const file = join(dir, "hostile-docs.html");
    writeFileSync(
      file,
      buildDocsHtml(hostileProject(echo.origin), hostileConfig({ baseUrl: "" }), { fontServiceUrl: "" }),
    );
    const fileUrl = pathToFileURL(file).href;
    const { page, seen } = await openWatched(browser.context, file, MARKER);
    assert.equal(await page.title(), `${hostileConfig().projectName} - Quvo Engine`);
    const ids = await page.$$eval(".sw-item", (cards) => cards.map((card) => card.id.slice("endpoint-card-".length)));
    assert.equal(ids.length, XSS_CORPUS.length);
    assert.equal(await page.locator("#auth-token-input").getAttribute("type"), "password");

    await page.click("#auth-trigger-btn");
    await page.fill("#auth-token-input", `  ${XSS_CORPUS[1]}  `);
    await page.click("#auth-modal .btn-mdl.save");
    assert.equal((await page.locator("#auth-trigger-btn").innerText()).trim(), "Authorized");

    await page.click(`#sidebar-link-${ids[0]}`);
    await page.click(`#endpoint-card-${ids[0]} .sw-header`);
    for (const id of ids) {
      // The card's head opens it at once (a sidebar item scrolls smoothly, which clicks wait out).
      await page.click(`#endpoint-card-${id} .sw-header`);
      await page.click(`#btn-try-${id}`);
      await page.locator(`#endpoint-card-${id} .p-input`).first().fill(XSS_CORPUS[3]);
      await page.click(`#btn-exec-${id}`);
      await page.waitForFunction(
        (i) => document.getElementById(`res-status-${i}`).textContent !== "Sending Dynamic Request...",
        id,
      );
    }
    await page.fill("#api-search", XSS_CORPUS[0].slice(0, 12));
    await page.fill("#api-search", "");
    // The text-area example keeps a closing tag as text.
    const editorText = await page.locator("#editor-req-ep-0-0").inputValue();
    assert.deepEqual(Object.keys(JSON.parse(editorText)), [XSS_CORPUS[0], "nested"]);
    await settled(page);
    assertNothingRan(seen, fileUrl, [echo.origin]);

    // The first endpoint (POST) reached the loopback origin with its query, header, token and body.
    const sent = echo.received.find((r) => r.method === "POST");
    assert.ok(sent, "the sandbox reached the loopback origin");
    const query = new URL(sent.url, echo.origin).searchParams;
    assert.equal(query.get(XSS_CORPUS[0]), XSS_CORPUS[3]);
    assert.equal(sent.headers.authorization, `Bearer ${XSS_CORPUS[1]}`);
    assert.equal(sent.headers["content-type"], "application/json");
    assert.deepEqual(JSON.parse(sent.body), { [XSS_CORPUS[0]]: XSS_CORPUS[0], nested: [XSS_CORPUS[0]] });
    assert.match(await page.locator("#res-status-ep-0-0").innerText(), /^200 OK \(\d+ms\)$/);
    assert.match(await page.locator("#pre-res-ep-0-0").innerText(), /"echoed": "\/echo\?/);
    await page.close();

    // 1b. The sandbox's rules: literal substitution, repeated parameters, the token's header.
    const rulesProject = normalizeProject({
      id: 2,
      name: "Rules",
      environments: [
        { id: 1, name: "origin", value: echo.origin },
        { id: 2, name: "a.b+[c]", value: "$&$1" },
        { id: 3, name: "abc", value: "x" },
      ],
      folders: [
        {
          id: 1,
          name: "F",
          requests: [
            {
              id: 1,
              name: "Rules",
              method: "DELETE",
              url: "{{origin}}/sub/{{a.b+[c]}}/{{abc}}/{{missing}}",
              params: [
                { key: "tag", value: "" },
                { key: "tag", value: "" },
              ],
              headers: [
                { key: "X-Mode", value: "" },
                { key: "x-mode", value: "" },
                { key: "Authorization", value: "" },
              ],
              body: '{"never":"sent"}',
            },
          ],
        },
      ],
    });
    const rulesFile = join(dir, "rules-docs.html");
    writeFileSync(rulesFile, buildDocsHtml(rulesProject, { ...defaultDocsConfig }, { fontServiceUrl: "" }));
    const rules = await openWatched(browser.context, rulesFile, MARKER);
    const rp = rules.page;
    const sendRules = async (token) => {
      if (token !== undefined) {
        await rp.click("#auth-trigger-btn");
        await rp.fill("#auth-token-input", token);
        await rp.click("#auth-modal .btn-mdl.save");
      }
      const before = echo.received.length;
      await rp.click("#btn-exec-ep-0-0");
      await rp.waitForFunction(() => /ms\)$/.test(document.getElementById("res-status-ep-0-0").textContent));
      return echo.received.slice(before).find((r) => r.method === "DELETE");
    };
    await rp.click("#sidebar-link-ep-0-0");
    await rp.click("#btn-try-ep-0-0");
    const inputs = rp.locator("#endpoint-card-ep-0-0 .p-input");
    for (const [index, value] of ["a b", "c", "first", "second", "from-param"].entries())
      await inputs.nth(index).fill(value);
    let got = await sendRules();
    assert.equal(got.url, "/sub/$&$1/x/%7B%7Bmissing%7D%7D?tag=a+b&tag=c");
    assert.equal(got.headers["x-mode"], "second");
    assert.equal(got.headers.authorization, "from-param");
    assert.equal(got.body, "", "DELETE sends no body");
    got = await sendRules("Bearer abc");
    assert.equal(got.headers.authorization, "Bearer abc");
    got = await sendRules("bearer abc");
    assert.equal(got.headers.authorization, "Bearer bearer abc");
    await sendRules("   ");
    assert.equal((await rp.locator("#auth-trigger-btn").innerText()).trim(), "Authorize Key");
    assertNothingRan(rules.seen, pathToFileURL(rulesFile).href, [echo.origin]);
    await rp.close();

    // 1c. Bodies and examples as stored: a 20-digit id, 1.0, number-like keys and a repeated key
    // survive the example, the editor and the sent body; credential headers are masked.
    const stored = '{"id":12345678901234567890,"b":1,"10":0,"b":2,"ratio":1.0}';
    const pretty = '{\n  "id": 12345678901234567890,\n  "b": 1,\n  "10": 0,\n  "b": 2,\n  "ratio": 1.0\n}';
    const bodiesProject = normalizeProject({
      id: 3,
      name: "Bodies",
      environments: [{ id: 1, name: "origin", value: echo.origin }],
      folders: [
        {
          id: 1,
          name: "F",
          requests: [
            {
              id: 1,
              name: "Create",
              method: "POST",
              url: "{{origin}}/bodies",
              headers: [
                { key: "X-Access-Key", value: "ak-live-1" },
                { key: "Ocp-Apim-Subscription-Key", value: "sub-2" },
              ],
              body: stored,
              examples: [{ id: 1, name: "Made", response: JSON.stringify({ status: 201, headers: {}, body: stored }) }],
            },
          ],
        },
      ],
    });
    const bodiesFile = join(dir, "bodies-docs.html");
    writeFileSync(bodiesFile, buildDocsHtml(bodiesProject, { ...defaultDocsConfig }, { fontServiceUrl: "" }));
    const bodies = await openWatched(browser.context, bodiesFile, MARKER);
    const bp = bodies.page;
    await bp.click("#sidebar-link-ep-0-0");
    assert.equal(await bp.locator("#pre-req-ep-0-0").innerText(), pretty);
    assert.equal(await bp.locator("#pre-res-ep-0-0").innerText(), pretty);
    assert.deepEqual(await bp.$$eval("#endpoint-card-ep-0-0 .p-desc", (cells) => cells.map((c) => c.textContent)), [
      "••••••••",
      "••••••••",
    ]);
    assert.equal((await bp.content()).includes("ak-live-1"), false, "the key is nowhere in the page");
    await bp.click("#btn-try-ep-0-0");
    assert.equal(await bp.locator("#editor-req-ep-0-0").inputValue(), pretty);
    const before = echo.received.length;
    await bp.click("#btn-exec-ep-0-0");
    await bp.waitForFunction(() => /ms\)$/.test(document.getElementById("res-status-ep-0-0").textContent));
    assert.equal(echo.received.slice(before).find((r) => r.method === "POST")?.body, stored);
    // The answer's numbers are shown as the origin wrote them.
    const shown = await bp.locator("#pre-res-ep-0-0").innerText();
    assert.ok(shown.includes('"id": 12345678901234567890') && shown.includes('"ratio": 1.0'), shown);
    assertNothingRan(bodies.seen, pathToFileURL(bodiesFile).href, [echo.origin]);
    await bp.close();

    // 2. Hostile logos.
    for (const logoFile of HOSTILE_LOGOS) {
      const logoPage = join(dir, "logo-docs.html");
      writeFileSync(
        logoPage,
        buildDocsHtml(hostileProject(echo.origin), hostileConfig({ logoFile }), { fontServiceUrl: "" }),
      );
      const opened = await openWatched(browser.context, logoPage, MARKER);
      await settled(opened.page);
      assertNothingRan(opened.seen, pathToFileURL(logoPage).href, []);
      await opened.page.close();
    }

    // 3. Offline, with a font service that cannot be reached: the page still works.
    const project = normalizeProject({
      id: 1,
      name: "Billing",
      environments: [{ id: 1, name: "host", value: "https://billing.test" }],
      folders: [
        {
          id: 1,
          name: "Users",
          requests: [
            {
              id: 1,
              name: "List users",
              method: "GET",
              url: "{{host}}/users",
              params: [{ key: "page", value: "", description: "Page" }],
            },
            {
              id: 2,
              name: "Create user",
              method: "POST",
              url: "{{host}}/users",
              body: '{"name":"a","__proto__":{"x":1}}',
            },
          ],
        },
      ],
    });
    const offlineFile = join(dir, "billing-docs.html");
    writeFileSync(
      offlineFile,
      buildDocsHtml(
        project,
        { ...defaultDocsConfig, projectName: "Billing" },
        { fontServiceUrl: "http://127.0.0.1:9/fonts" },
      ),
    );
    await browser.context.setOffline(true);
    const offline = await openWatched(browser.context, offlineFile, MARKER);
    const { page: op } = offline;
    assert.equal(await op.locator("#land-config-grid .config-card").count(), 1);
    await op.click("#sidebar-link-ep-0-1");
    assert.equal(await op.locator("#view-reference").isVisible(), true);
    assert.deepEqual(await op.$$eval(".sw-item.expanded", (cards) => cards.map((c) => c.id)), ["endpoint-card-ep-0-1"]);
    await op.click("#endpoint-card-ep-0-1 .sw-header");
    assert.equal(await op.locator(".sw-item.expanded, .sb-ep-item.on").count(), 0);
    await op.fill("#api-search", "LIST");
    assert.deepEqual(
      [await op.locator("#endpoint-card-ep-0-0").isVisible(), await op.locator("#sidebar-link-ep-0-1").isVisible()],
      [true, false],
    );
    await op.fill("#api-search", "");
    await op.click("#sidebar-link-ep-0-1");
    await op.click("#btn-try-ep-0-1");
    // A "__proto__" key of the data is a key like any other.
    assert.deepEqual(Object.keys(JSON.parse(await op.locator("#editor-req-ep-0-1").inputValue())), [
      "name",
      "__proto__",
    ]);
    await op.fill("#editor-req-ep-0-1", "{broken");
    await op.click("#btn-exec-ep-0-1");
    assert.equal(await op.locator("#res-status-ep-0-1").innerText(), "Malformed Input JSON Body");
    await op.fill("#editor-req-ep-0-1", '{"name":"b"}');
    await op.click("#btn-exec-ep-0-1");
    await op.waitForFunction(
      () => document.getElementById("res-status-ep-0-1").textContent === "Network Pipeline Failure",
    );
    await op.click(".brand");
    assert.equal(await op.locator("#view-landing").isVisible(), true);
    assert.equal(offline.seen.errors.length, 0);
    assert.equal(await op.evaluate(() => getComputedStyle(document.body).fontFamily), "Inter, system-ui, sans-serif");
    await browser.context.setOffline(false);
    await op.close();
  } finally {
    await browser.close();
    await echo.close();
    await generator.close();
    rmSync(dir, { recursive: true, force: true });
  }
}
