import assert from "node:assert/strict";
import { METHOD_COLOURS, axeViolations, describeViolation, isImposed } from "./axe.mjs";
import { BILLING_TREE, BILLING_WORKSPACE, startTreeService } from "./fixtureService.mjs";
import { launchBrowser, scaled, serveDist } from "./harness.mjs";
import { testBuild } from "./testBuild.mjs";

// Every screen the browser tests can show, in both themes: the accessibility checker finds
// nothing but the contrast of colours the design fixes, and a keyboard-only walk with Tab sees
// the accent mark on every stop it reaches.

const RESPONSE = {
  status: 200,
  statusText: "OK",
  ok: true,
  headers: { "content-type": "application/json" },
  body: '{"id":1}',
  contentType: "application/json",
  timeMs: 12,
  sizeBytes: 8,
};

// Contrast of colours the design fixes: the accent (and the import dialog's own orange) and
// the method colours wherever they stand, and a disabled variable's row drawn at 40 %.
const DESIGN_COLOURS = ["#ff6c37", "#ff6b35", ...METHOD_COLOURS];
const fixedByDesign = (v) =>
  isImposed(v) || (v.rule === "color-contrast" && (DESIGN_COLOURS.includes(v.fg) || v.inDisabledRow));

// Rules about a whole document, which a page holding one component alone cannot meet.
const DOCUMENT_RULES = ["landmark-one-main", "page-has-heading-one", "region"];
// The program's page fixes its scale and forbids zooming, as the design asks.
const PAGE_RULES = ["meta-viewport"];

/** Each screen: where it is, and what to do once it is there so that it shows its content. */
const SCREENS = [
  // The first screen of the run: on a two-core machine busy with the native builds it takes
  // longer than the default wait; a page that never comes still fails.
  {
    name: "sign-in",
    path: "/login",
    program: true,
    ready: (page) => page.locator('[data-page="sign-in"]').waitFor({ timeout: scaled(120_000) }),
  },
  {
    name: "workspace window",
    path: "/?workspace=7",
    program: true,
    signedIn: true,
    ready: async (page) => {
      await page.locator('[data-page="workspace"]').waitFor();
      await page.getByRole("status", { name: "Loading application" }).waitFor({ state: "detached" });
      await page.getByText("List invoices").first().click();
      await page.getByLabel("Request name").waitFor();
    },
  },
  {
    name: "request editor",
    path: "/browser-tests/pages/requestEditor.html",
    ready: (page) => page.getByLabel("Request name").waitFor(),
  },
  {
    name: "response view",
    path: "/browser-tests/pages/response.html",
    ready: async (page) => {
      await page.waitForFunction(() => window.__responsePage);
      await page.evaluate((response) => window.__responsePage.show({ response }), RESPONSE);
      await page.locator(".pm-http-status__code").waitFor();
    },
  },
  {
    name: "sidebar",
    path: "/browser-tests/pages/sidebar.html",
    ready: (page) => page.locator("[data-row-key]").first().waitFor(),
  },
  {
    name: "split",
    path: "/browser-tests/pages/split.html",
    ready: (page) => page.locator("#response-content").waitFor(),
  },
  { name: "variables", path: "/browser-tests/pages/variables.html", ready: (page) => page.locator("#url").waitFor() },
  {
    name: "import dialog",
    path: "/browser-tests/pages/importRunner.html?dialog=import",
    ready: (page) => page.getByRole("dialog").waitFor(),
  },
  {
    name: "auto request dialog",
    path: "/browser-tests/pages/importRunner.html?dialog=run",
    ready: (page) => page.getByRole("dialog").waitFor(),
  },
];

// The accent, and the import dialog's own orange.
const ACCENTS = ["rgba?\\(255, 108, 55", "rgba?\\(255, 107, 53"];

// In the page: what an element and its nearest ancestors draw around themselves, and a note of
// that for every element that can take focus (transitions run to their end first).
const MARKS_SCRIPT = `
window.__marksAround = (el) => {
  const marks = [];
  for (let e = el, depth = 0; e && depth < 5; e = e.parentElement, depth++) {
    const s = getComputedStyle(e);
    const outline = s.outlineStyle !== "none" && parseFloat(s.outlineWidth) > 0 ? s.outlineColor : "";
    marks.push([outline, s.borderTopColor, s.borderBottomColor, s.borderLeftColor, s.boxShadow].join("|"));
  }
  return marks;
};
window.__settle = () => {
  for (const a of document.getAnimations()) if (a instanceof CSSTransition) a.finish();
};
window.__noteMarks = () => {
  window.__settle();
  const focusable = document.querySelectorAll("a[href], button, input, textarea, select, [tabindex], [contenteditable]");
  window.__marks = new Map([...focusable].map((el) => [el, window.__marksAround(el)]));
};`;

const nextFrames = (page) =>
  page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))));

/** In the page: the focused element, and whether it draws an accent mark it lacked unfocused. */
const focusedStop = (accents) => {
  const el = document.activeElement;
  if (!el || el === document.body) return null;
  const label =
    el.getAttribute("aria-label") ?? el.getAttribute("placeholder") ?? el.textContent?.trim().slice(0, 30) ?? "";
  const name = `${el.tagName.toLowerCase()}${el.getAttribute("role") ? `[role=${el.getAttribute("role")}]` : ""} "${label}"`;
  el.__stop ??= Math.random();
  window.__settle();
  const was = window.__marks.get(el) ?? [];
  const colours = accents.map((c) => new RegExp(c));
  const shown = window
    .__marksAround(el)
    .some((mark, depth) => mark !== was[depth] && colours.some((c) => c.test(mark)));
  return { name, key: el.__stop, inEditor: !!el.closest(".monaco-editor") || el.tagName === "IFRAME", shown };
};

/** Tabs through the page and answers the stops whose focus draws no accent mark. */
async function unmarkedStops(page) {
  const unmarked = [];
  const seen = new Set();
  await page.evaluate(() => document.activeElement?.blur());
  await page.addScriptTag({ content: MARKS_SCRIPT });
  for (let i = 0; i < 80; i++) {
    await page.evaluate(() => window.__noteMarks());
    await page.keyboard.press("Tab");
    await nextFrames(page);
    const stop = await page.evaluate(focusedStop, ACCENTS);
    if (stop === null) continue;
    if (seen.has(stop.key)) break;
    seen.add(stop.key);
    // The code editor keeps Tab for indenting until Ctrl+M hands it back to the page.
    if (stop.inEditor) await page.keyboard.press("Control+m");
    else if (!stop.shown) unmarked.push(stop.name);
  }
  return unmarked;
}

export default async function accessibility() {
  const service = await startTreeService(BILLING_WORKSPACE, BILLING_TREE);
  const build = await testBuild();
  const site = await serveDist(build.root);
  const browser = await launchBrowser({ servicePort: new URL(service.url).port });
  const findings = [];
  try {
    for (const theme of ["dark", "light"]) {
      for (const screen of SCREENS) {
        const page = await browser.context.newPage();
        await page.setViewportSize({ width: 1280, height: 800 });
        await page.addInitScript(
          ({ theme, signedIn }) => {
            localStorage.setItem("quvo-theme", theme);
            if (signedIn) localStorage.setItem("memberSession", JSON.stringify({ member_token: "t" }));
            // Pages without the theme provider take the theme from the root class alone.
            document.addEventListener("DOMContentLoaded", () =>
              document.documentElement.classList.toggle("dark", theme === "dark"),
            );
          },
          { theme, signedIn: !!screen.signedIn },
        );
        await page.goto(site.url + screen.path);
        await screen.ready(page);
        await page.evaluate(() => document.fonts.ready);
        const where = `${theme} ${screen.name}`;
        const violations = await axeViolations(page, screen.program ? PAGE_RULES : DOCUMENT_RULES);
        for (const v of violations) {
          if (v.rule === "color-contrast")
            v.inDisabledRow = await page.evaluate(
              (t) => !!document.querySelector(t)?.closest("[data-disabled]"),
              v.target,
            );
          if (!fixedByDesign(v)) findings.push(`${where}: ${describeViolation(v)}`);
        }
        for (const stop of await unmarkedStops(page)) findings.push(`${where}: focus on ${stop} draws no accent mark`);
        await page.close();
      }
    }
    // The walk itself sees a ring taken away: the URL bar's and the editor tabs'.
    const page = await browser.context.newPage();
    await page.goto(site.url + "/browser-tests/pages/requestEditor.html");
    await page.getByLabel("Request name").waitFor();
    await page.addStyleTag({
      content:
        ".pm-tab-btn:focus-visible, .pm-url-bar { outline: none !important; border-color: var(--pm-border) !important; box-shadow: none !important }",
    });
    assert.deepEqual(
      await unmarkedStops(page),
      ['input "URL"', 'button[role=tab] "Params1"'],
      "the walk finds the stops without a ring",
    );
    await page.close();

    assert.deepEqual(findings, [], `${findings.length} findings:\n${findings.join("\n")}`);
  } finally {
    await browser.close();
    await site.close();
    await service.close();
  }
}
