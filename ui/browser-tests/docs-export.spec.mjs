import assert from "node:assert/strict";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { launchBrowser, serveDist } from "./harness.mjs";
import { BILLING_TREE as TREE, BILLING_WORKSPACE as WORKSPACE, startTreeService } from "./fixtureService.mjs";
import { testBuild } from "./testBuild.mjs";

// The export page in the built interface: a project of the active workspace becomes a
// downloaded page that works opened from disk, and the page leaves back to the workspace.
export default async function docsExport() {
  const service = await startTreeService(WORKSPACE, TREE);
  const build = await testBuild();
  const site = await serveDist(build.root);
  const browser = await launchBrowser({ servicePort: new URL(service.url).port });
  const downloads = mkdtempSync(join(tmpdir(), "quvo-docs-download-"));
  try {
    const page = await browser.context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.message));
    await page.addInitScript(() => localStorage.setItem("memberSession", JSON.stringify({ member_token: "t" })));
    await page.goto(site.url + "/?workspace=7");
    await page.evaluate(() => {
      history.pushState(null, "", "/export-docs?workspace=7");
      dispatchEvent(new PopStateEvent("popstate"));
    });
    await page.getByText("Choose a Project").waitFor();
    await page.getByText("Billing API").click();
    assert.equal(await page.getByText("2 endpoints").count(), 1);
    await page.getByRole("button", { name: "Next" }).click();
    assert.equal(await page.getByLabel("Project Name").inputValue(), "Billing API");
    await page.getByRole("button", { name: "#10b981" }).click();
    await page.getByRole("button", { name: "Next" }).click();
    await page.getByText("billing-api.html").waitFor();
    await page.getByText("The document will be downloaded to your browser's download folder.").waitFor();

    const [download] = await Promise.all([
      page.waitForEvent("download"),
      page.getByRole("button", { name: "Generate Document" }).click(),
    ]);
    assert.equal(download.suggestedFilename(), "billing-api-docs.html");
    const file = join(downloads, download.suggestedFilename());
    await download.saveAs(file);
    await page.getByText("Document Fully Generated").waitFor();
    assert.equal(await page.getByText("Downloaded as").count(), 1);
    assert.deepEqual(errors, []);

    const html = readFileSync(file, "utf8");
    assert.ok(!html.includes("live-token-123"), "the stored credential is masked");
    assert.ok(!/<link\b/.test(html), "no font service in this build: no outside link");
    await browser.context.setOffline(true);
    const docs = await browser.context.newPage();
    const outside = [];
    docs.on("request", (r) => !r.url().startsWith("file:") && outside.push(r.url()));
    await docs.goto(pathToFileURL(file).href);
    await docs.locator("#sidebar-link-ep-0-1").click();
    assert.equal(await docs.locator("#endpoint-card-ep-0-1 .sw-path").innerText(), "{{host}}/invoices");
    assert.match(await docs.locator("#pre-res-ep-0-1").innerText(), /"id": 5/);
    assert.equal(
      await docs.evaluate(() => getComputedStyle(document.documentElement).getPropertyValue("--a").trim()),
      "#10b981",
    );
    assert.deepEqual(outside, []);
    await browser.context.setOffline(false);

    await page.getByRole("button", { name: "Back to Workspace" }).click();
    await page.waitForURL((url) => url.pathname === "/");
  } finally {
    await browser.close();
    await site.close();
    await service.close();
    rmSync(downloads, { recursive: true, force: true });
  }
}
