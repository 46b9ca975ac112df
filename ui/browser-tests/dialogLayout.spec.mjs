import assert from "node:assert/strict";
import { launchBrowser, serveDist } from "./harness.mjs";
import { testBuild } from "./testBuild.mjs";

// Layout of two surfaces in a real engine: the settings dialog keeps one size whichever section
// is shown, and the network-failure card keeps its text off its edges.
const box = (locator) =>
  locator.evaluate((el) => {
    const r = el.getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });

export default async function dialogLayout() {
  const built = await testBuild();
  const server = await serveDist(built.root);
  const browser = await launchBrowser();
  try {
    const page = await browser.context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.message));

    await page.goto(server.url + "/browser-tests/pages/settings.html");
    const dialog = page.locator("[data-slot=modal]");
    await dialog.waitFor();
    const sizes = {};
    for (const name of ["Appearance", "Network", "Request logs", "Help", "Appearance"]) {
      await page.getByRole("tab", { name }).click();
      await page.getByRole("tabpanel").waitFor();
      const { width, height } = await box(dialog);
      sizes[name] = `${Math.round(width)}x${Math.round(height)}`;
    }
    assert.equal(new Set(Object.values(sizes)).size, 1, `one size for every section: ${JSON.stringify(sizes)}`);

    await page.goto(server.url + "/browser-tests/pages/response.html");
    await page.waitForFunction(() => window.__responsePage);
    await page.evaluate(() =>
      window.__responsePage.show({
        errorMessage: "NetworkError: connection refused",
        failedRequest: { method: "GET", url: "http://127.0.0.1:1/x" },
      }),
    );
    const card = page.locator(".pm-response-error-card");
    await card.waitFor();
    const outer = await box(card);
    const insets = {};
    for (const [name, selector] of [
      ["title", "h3"],
      ["hint", "p"],
      ["details", "h4"],
      ["method", ".pm-response-error-footer span"],
    ]) {
      // Where the text itself starts, not its element's box.
      const left = await card
        .locator(selector)
        .first()
        .evaluate((el) => {
          const range = document.createRange();
          range.selectNodeContents(el);
          return range.getBoundingClientRect().left;
        });
      insets[name] = Math.round(left - outer.left);
    }
    for (const [name, inset] of Object.entries(insets))
      assert.ok(inset >= 12, `the card's ${name} stands off its edge: ${JSON.stringify(insets)}`);
    const terminal = await card
      .locator(".pm-response-error-terminal")
      .evaluate((el) => parseFloat(getComputedStyle(el).paddingLeft));
    assert.ok(terminal >= 8, `the details text stands off its frame: ${terminal}`);
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
    await server.close();
  }
}
