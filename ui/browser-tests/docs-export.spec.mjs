import assert from "node:assert/strict";
import { createServer } from "node:http";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { launchBrowser, serveDist } from "./harness.mjs";
import { testBuild } from "./testBuild.mjs";

const WORKSPACE = { id: 7, slug: "team", name: "Team" };
const TREE = {
  ...WORKSPACE,
  projects: [
    {
      id: 1,
      name: "Billing API",
      color: "#3b82f6",
      environments: [{ id: 1, name: "host", value: "https://billing.test" }],
      folders: [
        {
          id: 1,
          name: "Invoices",
          requests: [
            { id: 1, order: 1, name: "List invoices", method: "GET", url: "{{host}}/invoices", auth_type: "bearer", headers: '[{"key":"Authorization","value":"Bearer live-token-123"}]' },
            { id: 2, order: 2, name: "Create invoice", method: "post", url: "{{host}}/invoices", body: '{"amount":10}', examples: [{ id: 1, response: '{"id":5}' }] },
          ],
          children: [],
        },
      ],
    },
  ],
};

/** The service's two answers the export page needs: the workspace list and one tree. */
async function treeService() {
  const server = createServer((req, res) => {
    const cors = { "access-control-allow-origin": "*", "access-control-allow-headers": "authorization, content-type", "access-control-allow-methods": "GET, HEAD, OPTIONS" };
    if (req.method === "OPTIONS") return res.writeHead(204, cors).end();
    const path = new URL(req.url, "http://x").pathname;
    const send = (data) => res.writeHead(200, { ...cors, "content-type": "application/json" }).end(JSON.stringify({ status: true, message: null, data }));
    if (path === "/api/users/workspaces") return send({ workspaces: [WORKSPACE], invited_workspaces: [] });
    if (path === "/api/users/workspaces/7") return send(TREE);
    res.writeHead(404, { ...cors, "content-type": "application/json" }).end(JSON.stringify({ status: false, message: "Not found" }));
  });
  await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
  return { url: `http://127.0.0.1:${server.address().port}`, close: () => new Promise((ok) => server.close(ok)) };
}

// The export page in the built interface: a project of the active workspace becomes a
// downloaded page that works opened from disk, and the page leaves back to the workspace.
export default async function docsExport() {
  const service = await treeService();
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

    const [download] = await Promise.all([page.waitForEvent("download"), page.getByRole("button", { name: "Generate Document" }).click()]);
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
    assert.equal(await docs.evaluate(() => getComputedStyle(document.documentElement).getPropertyValue("--a").trim()), "#10b981");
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
