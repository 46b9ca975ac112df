import assert from "node:assert/strict";
import { eventually, launchBrowser, serveDist } from "./harness.mjs";
import { testBuild } from "./testBuild.mjs";

// The editor/response split and the resizable panel in a real engine: dragging and the keys
// move the divider within the bounds, the size the user chose is stored and read back after a
// reload (clamped), the placement toggle turns the split and keeps its panes, a window resize
// keeps the response's size, and a right-to-left sidebar grows when dragged to the left.

const box = (page, selector) =>
  page
    .locator(selector)
    .evaluate(
      (el) => el.closest("[data-panel]")?.getBoundingClientRect().toJSON() ?? el.getBoundingClientRect().toJSON(),
    );
const stored = (page, key) => page.evaluate((key) => localStorage.getItem(key), key);
const isNear = (actual, expected) => Math.abs(actual - expected) <= 1.5;
const near = (actual, expected, what) => assert.ok(isNear(actual, expected), `${what}: ${actual} against ${expected}`);
/** A size as the page draws it once it has laid out what the last gesture changed. */
const nearSoon = async (read, expected, what) =>
  near(await eventually(read, (actual) => isNear(actual, expected)), expected, what);
const height = (page) => box(page, "#response-content").then((b) => b.height);

/**
 * Drags the divider by (dx, dy) px from its middle, calling `midway` halfway with the button
 * held. By hand: dragTo ends on another element, not some pixels on, and cannot stop halfway.
 * Hover puts the pointer on the divider's middle once the divider takes it there.
 */
async function drag(page, handle, dx, dy, { midway } = {}) {
  await handle.hover();
  const rect = await handle.boundingBox();
  const x = rect.x + rect.width / 2;
  const y = rect.y + rect.height / 2;
  await page.mouse.down();
  await page.mouse.move(x + dx / 2, y + dy / 2, { steps: 4 });
  const during = midway ? await midway() : undefined;
  await page.mouse.move(x + dx, y + dy, { steps: 4 });
  await page.mouse.up();
  return during;
}

export default async function workspaceSplit() {
  const built = await testBuild();
  const server = await serveDist(built.root);
  const browser = await launchBrowser();
  try {
    const page = await browser.context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.message));
    await page.setViewportSize({ width: 1280, height: 1000 });
    await page.goto(server.url + "/browser-tests/pages/split.html");
    await page.locator("#response-content").waitFor();
    const divider = page.locator("#split [role=separator]");

    // Below the editor by default, 320 high, the divider a horizontal line.
    assert.equal(await page.locator("#split").getAttribute("data-placement"), "bottom");
    near((await box(page, "#response-content")).height, 320, "default height");
    assert.equal(await divider.getAttribute("aria-orientation"), "horizontal");
    assert.match(await divider.getAttribute("class"), /pm-split-divider--horizontal/);

    // Dragging up by 100 makes the response 100 higher, stored once the drag ends.
    const cursor = await drag(page, divider, 0, -100, {
      midway: () => page.evaluate(() => getComputedStyle(document.body).cursor),
    });
    assert.equal(cursor, "row-resize");
    await nearSoon(() => height(page), 420, "after the drag");
    assert.equal(await stored(page, "quvo-pm-response-height"), "420");

    // The bounds hold however far the divider goes.
    await drag(page, divider, 0, -700);
    await nearSoon(() => height(page), 720, "dragged past the maximum");
    await drag(page, divider, 0, 900);
    await nearSoon(() => height(page), 140, "dragged past the minimum");
    assert.equal(await stored(page, "quvo-pm-response-height"), "140");

    // Keys move the divider too, and what they chose is kept.
    await divider.focus();
    await page.keyboard.press("ArrowUp");
    await page.keyboard.press("ArrowUp");
    const byKeys = (await box(page, "#response-content")).height;
    assert.ok(byKeys > 150, `arrow keys grew the response to ${byKeys}`);
    assert.equal(Number(await stored(page, "quvo-pm-response-height")), Math.round(byKeys));

    // A stored size survives a reload; one out of bounds reads clamped.
    await page.evaluate(() => localStorage.setItem("quvo-pm-response-height", "2000"));
    await page.reload();
    await page.locator("#response-content").waitFor();
    near((await box(page, "#response-content")).height, 720, "stored 2000");

    // The toggle puts the response beside the editor at that placement's size, and back.
    // The panes keep their content (same elements, so the editor and the response keep their state).
    await page.locator("#editor-content").evaluate((el) => (el.dataset.mark = "kept"));
    const toggle = page.getByRole("button", { name: "Response below — switch to side" });
    await toggle.click();
    assert.equal(await page.locator("#editor-content").getAttribute("data-mark"), "kept");
    assert.equal(await stored(page, "quvo-pm-response-placement"), "right");
    assert.equal(await page.locator("#split").getAttribute("data-placement"), "right");
    near((await box(page, "#response-content")).width, 440, "side width");
    assert.equal(await divider.getAttribute("aria-orientation"), "vertical");
    assert.match(await divider.getAttribute("class"), /pm-split-divider--vertical/);
    await drag(page, divider, -60, 0);
    await nearSoon(() => box(page, "#response-content").then((b) => b.width), 500, "side width after the drag");
    assert.equal(await stored(page, "quvo-pm-response-width"), "500");

    // A narrower window leaves the response its width; the editor gives way.
    await page.setViewportSize({ width: 1100, height: 1000 });
    await nearSoon(() => box(page, "#response-content").then((b) => b.width), 500, "width after the window shrank");

    await page.getByRole("button", { name: "Response on the side — switch to below" }).click();
    assert.equal(await stored(page, "quvo-pm-response-placement"), "bottom");
    near((await box(page, "#response-content")).height, 720, "height kept for below");

    // The sidebar: its divider at the end; right-to-left turns the drag's sign.
    const ltr = page.locator("[data-resizable-panel='quvo-test-sidebar-ltr-width'] > [role=separator]");
    const rtl = page.locator("[data-resizable-panel='quvo-test-sidebar-rtl-width'] > [role=separator]");
    const width = (id) => page.locator(`#${id}`).evaluate((el) => el.parentElement.getBoundingClientRect().width);
    near(await width("sidebar-ltr"), 300, "sidebar default");
    const sidebarCursor = await drag(page, ltr, 50, 0, {
      midway: () => page.evaluate(() => [document.body.style.cursor, document.body.style.userSelect]),
    });
    assert.deepEqual(sidebarCursor, ["col-resize", "none"]);
    assert.deepEqual(await page.evaluate(() => [document.body.style.cursor, document.body.style.userSelect]), ["", ""]);
    await nearSoon(() => width("sidebar-ltr"), 350, "sidebar dragged right");
    assert.equal(await stored(page, "quvo-test-sidebar-ltr-width"), "350");
    await drag(page, rtl, -50, 0);
    await nearSoon(() => width("sidebar-rtl"), 350, "right-to-left sidebar dragged left");
    await drag(page, ltr, 600, 0);
    await nearSoon(() => width("sidebar-ltr"), 520, "sidebar at its maximum");
    await drag(page, ltr, -900, 0);
    await nearSoon(() => width("sidebar-ltr"), 200, "sidebar at its minimum");
    await ltr.focus();
    await page.keyboard.press("ArrowRight");
    near(await width("sidebar-ltr"), 210, "sidebar moved by a key");
    assert.equal(await ltr.getAttribute("aria-valuenow"), "210");
    await page.reload();
    await page.locator("#sidebar-ltr").waitFor();
    near(await width("sidebar-ltr"), 210, "sidebar after a reload");

    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
    await server.close();
  }
}
