import assert from "node:assert/strict";
import { launchBrowser, serveDist } from "./harness.mjs";

// The built page renders in a real browser, from loopback only.
export default async function smoke() {
  const server = await serveDist();
  const browser = await launchBrowser();
  try {
    const page = await browser.context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.message));
    await page.goto(server.url + "/");
    await page.waitForSelector("#root > *", { timeout: 15000 });
    assert.ok((await page.locator("#root").innerText()).length > 0, "root has content");
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
    await server.close();
  }
}
