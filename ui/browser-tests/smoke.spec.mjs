import assert from "node:assert/strict";
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { DIST, launchBrowser, scaled, serveDist } from "./harness.mjs";

// The built page renders in a real browser, from loopback only; the program's build holds no
// component gallery.
export default async function smoke() {
  const server = await serveDist();
  const browser = await launchBrowser();
  try {
    const page = await browser.context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.message));
    await page.goto(server.url + "/");
    await page.waitForSelector("#root > *", { timeout: scaled(15000) });
    assert.ok((await page.locator("#root").innerText()).length > 0, "root has content");
    assert.deepEqual(errors, []);

    const files = readdirSync(DIST, { recursive: true }).map(String);
    assert.ok(!files.includes("gallery.html"), "no gallery page");
    const scripts = files.filter((f) => f.endsWith(".js")).map((f) => readFileSync(join(DIST, f), "utf8"));
    assert.ok(!scripts.some((text) => text.includes("context-region")), "no gallery code");
    await page.goto(server.url + "/kit-gallery", { waitUntil: "networkidle" });
    await page.waitForSelector("#root > *", { state: "attached", timeout: scaled(15000) });
    assert.equal(
      await page.locator('[data-testid="context-region"]').count(),
      0,
      "the old gallery path shows no gallery",
    );
  } finally {
    await browser.close();
    await server.close();
  }
}
