import assert from "node:assert/strict";
import { createServer } from "node:http";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { axeViolations, describeViolation } from "./axe.mjs";
import { loadDocsGenerator } from "./docsGenerator.mjs";
import { launchBrowser } from "./harness.mjs";

// The generated page read by keyboard alone, in a browser that cannot say how a number was
// written (no JSON.rawJSON): every entry and card is reached with Tab, shows its focus and
// opens with Enter; saved answers show whole and live answers keep their number texts; the
// accessibility checker finds nothing beyond the contrast of the colours the page is given.

const MESSAGE = '{"id":7,"subject":"Welcome","headers":{"from":"ada@mail.test"},"body":"Hello Ada"}';
const NUMBERS = '{"id":12345678901234567890,"ratio":1.0,"list":[],"nested":{"n":-0.50e+3}}';

// The contrast the page's own tokens set: its muted and faint texts (--ink3, --ink4) and white on
// the default accent (--a) of its primary buttons.
const MUTED_INKS = ["#5b647d", "#3c445c"];
const givenColours = (v) =>
  v.rule === "color-contrast" && (MUTED_INKS.includes(v.fg) || (v.fg === "#ffffff" && v.bg === "#ff6200"));

/** An origin that answers /numbers with number texts no JavaScript number holds. */
async function numbersOrigin() {
  const server = createServer((req, res) => {
    const cors = { "access-control-allow-origin": "*", "access-control-allow-headers": "*" };
    if (req.method === "OPTIONS") return res.writeHead(204, cors).end();
    const body = req.url.startsWith("/wrapped") ? JSON.stringify({ code: 200, headers: {}, body: NUMBERS }) : NUMBERS;
    res.writeHead(200, { ...cors, "content-type": "application/json" }).end(body);
  });
  await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
  return { origin: `http://127.0.0.1:${server.address().port}`, close: () => new Promise((ok) => server.close(ok)) };
}

/** What has the focus: its id, or its class and the id of its card. */
const focused = (page) =>
  page.evaluate(() => {
    const el = document.activeElement;
    if (!el || el === document.body) return "body";
    if (el.id) return "#" + el.id;
    const card = el.closest(".sw-item");
    return "." + el.className.split(" ")[0] + (card ? "@" + card.id : "");
  });

/** Presses Tab (or `key`) until the focus stands on `target`, giving up after `limit` presses. */
async function tabTo(page, target, { limit = 40, key = "Tab" } = {}) {
  const seen = [];
  for (let i = 0; i < limit; i++) {
    await page.keyboard.press(key);
    const now = await focused(page);
    seen.push(now);
    if (now === target) return seen;
  }
  assert.fail(`Tab never reached ${target}; it went through ${seen.join(", ")}`);
}

/** The focused element draws a ring: an outline of at least one pixel. */
const ringShown = (page) =>
  page.evaluate(() => {
    const style = getComputedStyle(document.activeElement);
    return style.outlineStyle !== "none" && parseFloat(style.outlineWidth) >= 1;
  });

// The page's own policy refuses added script elements; an evaluation from the test is not one.
const AXE_SOURCE = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

async function assertAccessible(page, where) {
  if (!(await page.evaluate(() => "axe" in window))) await page.evaluate(AXE_SOURCE);
  const violations = (await axeViolations(page)).filter((v) => !givenColours(v));
  assert.deepEqual(violations.map(describeViolation), [], `accessibility findings ${where}`);
}

export default async function docsKeyboard() {
  const dir = mkdtempSync(join(tmpdir(), "quvo-docs-keyboard-"));
  const generator = await loadDocsGenerator();
  const origin = await numbersOrigin();
  const browser = await launchBrowser();
  try {
    const { buildDocsHtml, normalizeProject, defaultDocsConfig } = generator.modules;
    const project = normalizeProject({
      id: 1,
      name: "Mail",
      environments: [{ id: 1, name: "origin", value: origin.origin }],
      folders: [
        {
          id: 1,
          name: "Inbox",
          requests: [
            {
              id: 1,
              name: "Read message",
              method: "GET",
              url: "{{origin}}/messages/7",
              examples: [
                { id: 1, name: "Read", response: JSON.stringify({ status: 200, headers: {}, body: MESSAGE }) },
              ],
            },
            { id: 2, name: "Numbers", method: "GET", url: "{{origin}}/numbers" },
            { id: 3, name: "Wrapped numbers", method: "GET", url: "{{origin}}/wrapped" },
          ],
        },
      ],
    });
    const file = join(dir, "mail-docs.html");
    writeFileSync(file, buildDocsHtml(project, { ...defaultDocsConfig, projectName: "Mail" }, { fontServiceUrl: "" }));
    const page = await browser.context.newPage();
    const errors = [];
    page.on("pageerror", (error) => errors.push(error.message));
    await page.addInitScript(() => delete JSON.rawJSON);
    await page.goto(pathToFileURL(file).href);
    await page.waitForSelector(".sw-item", { state: "attached" });

    // Every button says what it is, and the token field is not offered for saving.
    assert.deepEqual(await page.$$eval("button:not([type=button])", (found) => found.map((b) => b.outerHTML)), []);
    assert.equal(await page.getAttribute("#auth-token-input", "autocomplete"), "new-password");
    await assertAccessible(page, "on the landing view");

    // Each sidebar entry is a Tab stop with a ring, and Enter opens its card.
    const stops = await tabTo(page, "#sidebar-link-ep-0-2");
    for (const entry of ["#welcome-menu-item", "#api-search", "#sidebar-link-ep-0-0", "#sidebar-link-ep-0-1"])
      assert.ok(stops.includes(entry), `${entry} is a Tab stop (went through ${stops.join(", ")})`);
    assert.ok(await ringShown(page), "a sidebar entry shows its focus");
    await page.keyboard.press("Shift+Tab");
    await page.keyboard.press("Shift+Tab");
    assert.equal(await focused(page), "#sidebar-link-ep-0-0");
    await page.keyboard.press("Enter");
    await page.waitForSelector("#endpoint-card-ep-0-0.expanded");

    // 13: the saved answer of an example shows whole, "headers" and "body" fields included.
    const saved = JSON.parse(await page.locator("#pre-res-ep-0-0").innerText());
    assert.deepEqual(saved, JSON.parse(MESSAGE));

    // Card heads are buttons that say whether their card is open; Enter closes and opens.
    await tabTo(page, ".sw-header@endpoint-card-ep-0-0");
    assert.ok(await ringShown(page), "a card head shows its focus");
    assert.equal(await page.getAttribute("#endpoint-card-ep-0-0 .sw-header", "aria-expanded"), "true");
    await page.keyboard.press("Enter");
    assert.equal(await page.getAttribute("#endpoint-card-ep-0-0 .sw-header", "aria-expanded"), "false");
    await page.keyboard.press("Enter");
    await page.waitForSelector("#endpoint-card-ep-0-0.expanded");
    // The scrolling answer box takes the focus, so its overflow can be read by keyboard.
    await tabTo(page, "#pre-res-ep-0-0");
    await assertAccessible(page, "with a card open");

    // Enter in the filter opens the first match and moves the focus to its card.
    await tabTo(page, "#api-search", { key: "Shift+Tab" });
    await page.keyboard.type("numbers");
    await page.keyboard.press("Enter");
    await page.waitForSelector("#endpoint-card-ep-0-1.expanded");
    assert.equal(await focused(page), ".sw-header@endpoint-card-ep-0-1");

    // 14: Try it out by keyboard; the answer's numbers stay as the origin wrote them, also
    // inside a recorded response's body.
    const expected = [
      "{",
      '  "id": 12345678901234567890,',
      '  "ratio": 1.0,',
      '  "list": [],',
      '  "nested": {',
      '    "n": -0.50e+3',
      "  }",
      "}",
    ].join("\n");
    for (const id of ["ep-0-1", "ep-0-2"]) {
      if (id === "ep-0-2") {
        await tabTo(page, "#api-search", { key: "Shift+Tab" });
        await page.keyboard.press("Control+A");
        await page.keyboard.type("wrapped");
        await page.keyboard.press("Enter");
        await page.waitForSelector(`#endpoint-card-${id}.expanded`);
      }
      await tabTo(page, `#btn-try-${id}`);
      await page.keyboard.press("Enter");
      await tabTo(page, `#btn-exec-${id}`);
      await page.keyboard.press("Enter");
      await page.waitForFunction((i) => /ms\)$/.test(document.getElementById(`res-status-${i}`).textContent), id);
      assert.equal(await page.locator(`#pre-res-${id}`).innerText(), expected, `the answer of ${id}`);
    }
    await assertAccessible(page, "in sandbox mode");

    // The token dialog by keyboard: it takes the focus, Enter saves, the focus comes back.
    await tabTo(page, "#auth-trigger-btn", { key: "Shift+Tab" });
    await page.keyboard.press("Enter");
    assert.equal(await focused(page), "#auth-token-input");
    await assertAccessible(page, "with the token dialog open");
    await page.keyboard.type("abc");
    await page.keyboard.press("Enter");
    assert.equal(await page.locator("#auth-modal").isVisible(), false);
    assert.equal(await focused(page), "#auth-trigger-btn");
    assert.equal((await page.locator("#auth-trigger-btn").innerText()).trim(), "Authorized");
    await page.keyboard.press("Enter");
    await page.keyboard.press("Escape");
    assert.equal(await page.locator("#auth-modal").isVisible(), false);
    assert.equal(await focused(page), "#auth-trigger-btn");
    assert.deepEqual(errors, []);
    await page.close();
  } finally {
    await browser.close();
    await origin.close();
    await generator.close();
    rmSync(dir, { recursive: true, force: true });
  }
}
