import assert from "node:assert/strict";
import { eventually, launchBrowser, scaled, serveDist } from "./harness.mjs";
import { testBuild } from "./testBuild.mjs";

// The code editor from the stored files: its chunk, styles, font and workers come from the
// page's own server and nothing else is asked for; relaxed JSON; the theme from the palette in
// both themes; and the keyboard layer: the editor's keys act in the editor and never reach the
// application, while the application's save key and keys outside the editor still do.
const CODE_BG = { dark: "rgb(26, 26, 26)", light: "rgb(243, 244, 246)" };

async function openEditorGallery(context, url, theme) {
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  page.on("console", (m) => m.type() === "error" && errors.push(m.text()));
  await page.addInitScript((t) => localStorage.setItem("quvo-theme", t), theme);
  await page.goto(url + "/editor-gallery.html");
  await page.waitForFunction(
    () => document.querySelectorAll('.pm-code-editor[data-ready="true"] .view-line').length >= 2,
  );
  return { page, errors };
}

const hooks = (page) => page.evaluate(() => ({ ...window.__editorGallery }));
const editorBackground = (page, testId) =>
  page
    .locator(`[data-testid="${testId}"] .monaco-editor-background`)
    .first()
    .evaluate((el) => getComputedStyle(el).backgroundColor);

export default async function codeEditor() {
  const build = await testBuild();
  const server = await serveDist(build.root);
  const browser = await launchBrowser();
  const requests = [];
  browser.context.on("request", (r) => requests.push(r.url()));
  await browser.context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: server.url });
  try {
    const { page, errors } = await openEditorGallery(browser.context, server.url, "dark");
    const jsonEditor = page.locator('[data-testid="json-editor"] .view-lines');
    const value = () => page.evaluate(() => window.__editorGallery.jsonText());
    const markers = () => page.evaluate(() => window.__editorGallery.markers());

    // A real fault raises a problem once the JSON worker has looked; comments and trailing commas
    // raise none (seen after the undo below, once the worker has looked at that text again).
    await jsonEditor.click();
    const before = await value();
    await page.keyboard.type("x");
    const typed = await value();
    assert.equal(typed.replace("x", ""), before, "typed into the editor");
    await page.waitForFunction((text) => window.__editorGallery.jsonValue === text, typed);
    await page.waitForFunction(() => window.__editorGallery.markers().length > 0, null, { timeout: scaled(10_000) });

    // The editor's keys: undo, redo, comment, send, format, find; none reaches the page.
    await page.keyboard.press("Control+KeyZ");
    assert.equal(await value(), before, "Control+Z undid in the editor");
    // The worker's look at the text as it was clears the fault's problem and finds none of its own.
    const relaxed = await eventually(markers, (found) => found.length === 0);
    assert.deepEqual(relaxed, [], "relaxed JSON");
    await page.keyboard.press("Control+Shift+KeyZ");
    assert.equal(await value(), typed, "Control+Shift+Z redid");
    await page.keyboard.press("Control+KeyY");
    await page.keyboard.press("Control+KeyZ");
    assert.equal(await value(), before);
    await page.keyboard.press("Control+Slash");
    assert.notEqual(await value(), before, "Control+/ toggled a comment");
    await page.keyboard.press("Control+KeyZ");
    await page.keyboard.press("Control+Enter");
    await page.keyboard.press("Shift+Alt+KeyF");
    await page.keyboard.press("Control+KeyF");
    const findField = page.locator('[data-testid="json-editor"] .find-widget.visible textarea[aria-label="Find"]');
    await findField.waitFor();
    await page.keyboard.type("x");
    await page.keyboard.press("Control+KeyF");
    assert.equal(
      await findField.evaluate(
        (el) => el === document.activeElement && el.selectionStart === 0 && el.selectionEnd === el.value.length,
      ),
      true,
      "Control+F in the find field selects its text",
    );
    await page.keyboard.press("Escape");
    await jsonEditor.click();
    await page.keyboard.press("Control+KeyA");
    await page.keyboard.press("Control+KeyD");
    let seen = await hooks(page);
    assert.equal(seen.sends, 1, "Control+Enter sent");
    assert.equal(seen.formats, 1, "Shift+Alt+F formatted through the caller");
    assert.deepEqual(seen.appKeys, [], "no editor key reached the application");

    // The application's save key passes through; outside the editor the keys are the application's.
    await page.keyboard.press("Control+KeyS");
    await page.getByLabel("Outside field").focus();
    await page.keyboard.press("Control+KeyZ");
    seen = await hooks(page);
    assert.deepEqual(seen.appKeys, ["Control+KeyS", "Control+KeyZ"]);

    // Theme from the palette, rebuilt when the theme changes.
    assert.equal(await editorBackground(page, "json-editor"), CODE_BG.dark);
    await page.evaluate(() => window.__editorGallery.setTheme("light"));
    await page.waitForFunction(
      (bg) =>
        getComputedStyle(document.querySelector('[data-testid="code-sample"] .monaco-editor-background'))
          .backgroundColor === bg,
      CODE_BG.light,
    );
    assert.equal(await editorBackground(page, "json-editor"), CODE_BG.light);

    // The Code sub-tab: curl first, another language, Copy.
    const sample = page.locator('[data-testid="code-sample"]');
    assert.match(
      await sample.locator(".view-lines").innerText(),
      /curl\s+-X\s+POST\s+'https:\/\/api\.test\/users\?page=2'/,
    );
    await sample.getByRole("button", { name: "Go" }).click();
    await page.waitForFunction(() =>
      document
        .querySelector('[data-testid="code-sample"] .view-lines')
        .innerText.replace(/\u00a0/g, " ")
        .includes("package main"),
    );
    await sample.getByRole("button", { name: "Copy" }).click();
    await sample.getByRole("button", { name: "Copied" }).waitFor();
    assert.match(await page.evaluate(() => navigator.clipboard.readText()), /^package main\n/);

    assert.deepEqual(errors, []);
    await page.close();

    const outside = requests.filter(
      (u) => !u.startsWith(server.url + "/") && !u.startsWith("blob:") && !u.startsWith("data:"),
    );
    assert.deepEqual(outside, [], "no request leaves the page's own server");
    for (const part of ["/assets/monacoSetup-", "/assets/editor.worker-", "/assets/json.worker-", "/assets/codicon-"]) {
      assert.ok(
        requests.some((u) => u.includes(part)),
        `${part} loaded from the stored files`,
      );
    }
  } finally {
    await browser.close();
    await server.close();
  }
}
