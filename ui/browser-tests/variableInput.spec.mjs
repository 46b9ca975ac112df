import assert from "node:assert/strict";
import { afterNextFrame, animationsEnded, eventually, launchBrowser, serveDist } from "./harness.mjs";
import { testBuild } from "./testBuild.mjs";

// The variable input in a real engine: the overlay drawn exactly under the input's own text
// (scrolled too), the caret after automatic braces and insertions, the keys of the list, undo
// and redo, the editor opened by hovering a reference, the popup's placement, and the
// environments panel's rows.

/** Where each reference is drawn, against where the input's own text puts it. */
function alignment(id) {
  const input = document.getElementById(id);
  const style = getComputedStyle(input);
  const context = document.createElement("canvas").getContext("2d");
  context.font = `${style.fontStyle} ${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
  const origin =
    input.getBoundingClientRect().left +
    parseFloat(style.borderLeftWidth) +
    parseFloat(style.paddingLeft) -
    input.scrollLeft;
  const spans = [...input.parentElement.querySelectorAll("[data-env-start]")];
  return spans.map((span) => {
    const start = Number(span.dataset.envStart);
    const end = Number(span.dataset.envEnd);
    const rect = span.getBoundingClientRect();
    return {
      name: span.dataset.envName,
      cls: span.className,
      left: rect.left - (origin + context.measureText(input.value.slice(0, start)).width),
      right: rect.right - (origin + context.measureText(input.value.slice(0, end)).width),
      top: rect.top - input.getBoundingClientRect().top,
    };
  });
}

const state = (page, id) =>
  page.evaluate((id) => {
    const input = document.getElementById(id);
    return { value: input.value, start: input.selectionStart, end: input.selectionEnd };
  }, id);
const narrowScroll = async (page) => ({
  scrolled: await page.evaluate(() => document.getElementById("narrow").scrollLeft),
  drawn: await page.evaluate(alignment, "narrow"),
});
const aligned = (drawn) => drawn.every((d) => Math.abs(d.left) < 1);
// The pointer away from every input, on the page's empty part.
const pointerAway = (page, x, y) => page.locator("body").hover({ position: { x, y } });
const popup = (page) => page.locator("[data-env-popup].pm-env-dropdown--open");
const options = (page) => popup(page).getByRole("option").allTextContents();

export default async function variableInput() {
  const built = await testBuild();
  const server = await serveDist(built.root);
  const browser = await launchBrowser();
  try {
    const page = await browser.context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.message));
    await page.setViewportSize({ width: 1280, height: 800 });
    await page.goto(server.url + "/browser-tests/pages/variables.html");
    await page.locator("#url").waitFor();
    await page.evaluate(() => document.fonts.ready);

    // The overlay lies under the transparent text to the pixel, each reference by its state.
    const drawn = await page.evaluate(alignment, "url");
    assert.deepEqual(
      drawn.map((d) => [d.name, d.cls]),
      [
        ["baseUrl", "pm-env-ref-ok"],
        ["secret", "pm-env-ref-ok"],
        ["nope", "pm-env-ref-missing"],
        ["BAR", "pm-env-ref-empty"],
      ],
    );
    for (const d of drawn)
      assert.ok(Math.abs(d.left) < 1 && Math.abs(d.right) < 1, `overlay of ${d.name} off by ${d.left}/${d.right} px`);
    const colours = await page.evaluate(
      () =>
        getComputedStyle(document.getElementById("url")).color +
        " / " +
        getComputedStyle(document.getElementById("url")).webkitTextFillColor,
    );
    assert.match(colours, /rgba\(0, 0, 0, 0\)$/, "the input's own text is transparent");

    // A text longer than its input: after End it is scrolled, and the overlay with it (on the
    // scroll event, which comes with a frame).
    await pointerAway(page, 1200, 700);
    await page.locator("#narrow").focus();
    await page.keyboard.press("End");
    const atEnd = await eventually(
      () => narrowScroll(page),
      ({ scrolled, drawn }) => scrolled > 100 && aligned(drawn),
    );
    assert.ok(atEnd.scrolled > 100, `the narrow input scrolled (${atEnd.scrolled})`);
    for (const d of atEnd.drawn) assert.ok(Math.abs(d.left) < 1, `scrolled overlay of ${d.name} off by ${d.left} px`);
    await page.keyboard.press("Home");
    const atStart = await eventually(
      () => narrowScroll(page),
      ({ scrolled, drawn }) => scrolled === 0 && aligned(drawn),
    );
    assert.equal(atStart.scrolled, 0, "Home scrolls the narrow input back");
    for (const d of atStart.drawn)
      assert.ok(Math.abs(d.left) < 1, `overlay back at the start: ${d.name} off by ${d.left} px`);

    // "{{" closes itself with the caret between; typing filters; arrows wrap; Enter inserts.
    await page.locator("#empty").click();
    await page.keyboard.type("x/{{");
    assert.deepEqual(await state(page, "empty"), { value: "x/{{}}", start: 4, end: 4 });
    await popup(page).waitFor();
    assert.deepEqual(await options(page), ["EbaseUrlhttps://api.example", "EBAR(empty)"]);
    // Keystrokes within the history's merge window (500 ms) make one step: the next one comes
    // after it, by the page's own clock.
    const typedAt = await page.evaluate(() => Date.now());
    await page.waitForFunction((since) => Date.now() - since > 500, typedAt);
    await page.keyboard.type("a");
    assert.equal((await options(page)).length, 2);
    await page.keyboard.press("ArrowUp");
    assert.equal(await popup(page).locator('[aria-selected="true"]').textContent(), "EBAR(empty)");
    await page.keyboard.press("Enter");
    assert.deepEqual(await state(page, "empty"), { value: "x/{{BAR}}", start: 9, end: 9 });
    await page.locator("[data-env-popup]").waitFor({ state: "detached" });
    await page.keyboard.type("}");
    assert.equal((await state(page, "empty")).value, "x/{{BAR}}", "a } after a reference is dropped");

    // Undo: the insertion, the typed name, the closed braces, then the typing before them;
    // redo goes forward again. Each step puts the caret back in the next frame.
    const undo = async () => {
      await page.keyboard.press("Control+KeyZ");
      await afterNextFrame(page);
      return state(page, "empty");
    };
    assert.deepEqual(await undo(), { value: "x/{{a}}", start: 5, end: 5 });
    assert.deepEqual(await undo(), { value: "x/{{}}", start: 4, end: 4 });
    assert.deepEqual(await undo(), { value: "x/{", start: 3, end: 3 });
    await page.keyboard.press("Control+Shift+KeyZ");
    await page.keyboard.press("Control+KeyY");
    await page.keyboard.press("Control+KeyY");
    await afterNextFrame(page);
    assert.deepEqual(await state(page, "empty"), { value: "x/{{BAR}}", start: 9, end: 9 });

    // Hovering a missing reference opens its editor after a pause (200 ms, timed by the page
    // from the pointer's arrival to the popup's); Enter creates it. The pointer rests on the
    // reference as drawn, on the input that takes it there.
    const url = page.locator("#url");
    await url.focus();
    const onReference = await page
      .locator('[data-variable-input]:has(#url) [data-env-name="nope"]')
      .evaluate((span) => {
        const [at, input] = [span.getBoundingClientRect(), document.getElementById("url").getBoundingClientRect()];
        return { x: at.left + at.width / 2 - input.left, y: at.top + at.height / 2 - input.top };
      });
    await url.evaluate((input) => {
      let arrived = null;
      input.addEventListener("mousemove", () => (arrived ??= performance.now()), true);
      new MutationObserver((_, observer) => {
        if (arrived === null || !document.querySelector("[data-env-popup]")) return;
        observer.disconnect();
        window.__popupPause = performance.now() - arrived;
      }).observe(document.body, { childList: true, subtree: true });
    });
    await url.hover({ position: onReference });
    const pause = await (await page.waitForFunction(() => window.__popupPause)).jsonValue();
    // A page timer may run a fraction of a millisecond early by its own clock.
    assert.ok(pause >= 199, `not before the pause: the popup came ${pause} ms after the pointer`);
    const editorValue = page.getByLabel("Value of {{nope}}");
    await editorValue.waitFor();
    assert.equal(await editorValue.getAttribute("placeholder"), "Enter value to create variable");
    // The editor takes no focus of its own; Tab goes into it.
    assert.ok(await url.evaluate((el) => el === document.activeElement), "the URL input keeps the focus");
    assert.match(await popup(page).textContent(), /\{\{nope\}\} \(not defined\)/);
    await page.keyboard.press("Tab");
    assert.ok(
      await editorValue.evaluate((el) => el === document.activeElement),
      "Tab puts the focus in the editor's value input",
    );
    await page.keyboard.type("n-1");
    await page.keyboard.press("Enter");
    assert.deepEqual(await page.evaluate(() => window.__calls), [["create", "nope", "n-1"]]);
    await page.locator("[data-env-popup]").waitFor({ state: "detached" });

    // Near the bottom of the window the popup opens above the input.
    await pointerAway(page, 5, 5);
    await page.locator("#bottom").click();
    await page.keyboard.type("{{");
    await popup(page).waitFor();
    await animationsEnded(popup(page)); // the fade-in's rise is over
    const [inputBox, popupBox] = [await page.locator("#bottom").boundingBox(), await popup(page).boundingBox()];
    assert.ok(Math.abs(popupBox.y - (inputBox.y - 284)) < 1.5, `popup top ${popupBox.y}, input top ${inputBox.y}`);
    assert.ok(
      Math.abs(popupBox.width - inputBox.width) < 1,
      `as wide as the input: ${popupBox.width} against ${inputBox.width}`,
    );
    await page.keyboard.press("Escape");
    await page.locator("[data-env-popup]").waitFor({ state: "detached" });

    // Click mode: moving the caret into a reference by keys opens its editor, and the keys stay in the input.
    await page.locator("#click").click();
    await page.keyboard.press("Home");
    await page.keyboard.press("ArrowRight");
    await page.keyboard.press("ArrowRight");
    await page.keyboard.press("ArrowRight");
    await page.getByLabel("Value of {{baseUrl}}").waitFor();
    assert.equal(await page.getByLabel("Value of {{baseUrl}}").inputValue(), "https://api.example");
    await page.keyboard.press("Escape");
    await page.locator("[data-env-popup]").waitFor({ state: "detached" });
    assert.ok(
      await page.locator("#click").evaluate((el) => el === document.activeElement),
      "Escape gives the focus back",
    );

    // The panel's rows: four columns (20 px, flexible, 1.2 times that, 72 px), a switched-off
    // row at 40 %, and a changed row marked and saveable.
    const panel = page.getByTestId("panel");
    const grid = await panel
      .locator('[data-variable-row="baseUrl"]')
      .evaluate((el) => getComputedStyle(el).gridTemplateColumns.split(" ").map(parseFloat));
    assert.equal(grid[0], 20);
    assert.equal(grid[3], 72);
    assert.ok(Math.abs(grid[2] / grid[1] - 1.2) < 0.01, `value column ${grid[2]} against name column ${grid[1]}`);
    assert.equal(
      await panel.locator('[data-variable-row="secret"]').evaluate((el) => getComputedStyle(el).opacity),
      "0.4",
    );
    const save = panel.locator("header").getByRole("button", { name: "Save" });
    assert.equal(await save.isDisabled(), true);
    await panel.locator('[data-variable-row="BAR"]').getByLabel("Variable name").fill("BAR2");
    assert.equal(await panel.locator('[data-variable-row="BAR2"]').getAttribute("data-changed"), "true");
    assert.equal(await save.isDisabled(), false);

    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
    await server.close();
  }
}
