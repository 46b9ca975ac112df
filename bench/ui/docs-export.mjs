#!/usr/bin/env node
// The documentation export at size: building the page of a 2,000-request project (median of 5
// builds) and the saved page's time to interactive in Chromium, opened from disk (median of 5
// loads: from navigation start until the page's script has filled it and a frame is drawn).
// Usage: node bench/ui/docs-export.mjs   (from the repository root; needs ui/node_modules)
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { loadavg, tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { loadDocsGenerator } from "../../ui/browser-tests/docsGenerator.mjs";
import { launchBrowser } from "../../ui/browser-tests/harness.mjs";

const REQUESTS = 2000;
const RUNS = 5;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

function bigProject(normalizeProject) {
  const body = JSON.stringify({
    name: "Ada",
    roles: ["admin", "dev"],
    address: { city: "London", zip: "N1" },
    active: true,
    score: 12.5,
  });
  const response = JSON.stringify({
    status: 200,
    headers: { "content-type": "application/json" },
    body: JSON.stringify({ data: { id: 1, items: [1, 2, 3] } }),
  });
  const folders = [];
  let id = 0;
  for (let f = 0; f < 40; f++) {
    const requests = [];
    for (let r = 0; r < REQUESTS / 40; r++) {
      id++;
      requests.push({
        id,
        order: r,
        name: `Request ${id}`,
        method: ["GET", "POST", "PUT", "PATCH", "DELETE"][id % 5],
        url: `{{host}}/folder-${f}/items/${id}?page=1`,
        auth_type: id % 3 ? "bearer" : "none",
        params: JSON.stringify([{ key: "page", value: "1", description: "Page number", disabled: false }]),
        headers: [
          { key: "Accept", value: "application/json" },
          { key: "Authorization", value: "Bearer {{token}}" },
        ],
        body,
        examples: [{ id, response }],
      });
    }
    folders.push({ id: f + 1, name: `Folder ${f}`, requests, children: [] });
  }
  return normalizeProject({
    id: 1,
    name: "Bench",
    environments: [
      { id: 1, name: "host", value: "https://api.test" },
      { id: 2, name: "token", value: "t" },
    ],
    folders,
  });
}

const dir = mkdtempSync(join(tmpdir(), "quvo-docs-bench-"));
const generator = await loadDocsGenerator();
let browser;
try {
  const { buildDocsHtml, normalizeProject, defaultDocsConfig } = generator.modules;
  const project = bigProject(normalizeProject);
  const config = { ...defaultDocsConfig, projectName: "Bench" };
  buildDocsHtml(project, config, { fontServiceUrl: "" });
  const builds = [];
  let html = "";
  for (let i = 0; i < RUNS; i++) {
    const started = performance.now();
    html = buildDocsHtml(project, config, { fontServiceUrl: "" });
    builds.push(performance.now() - started);
  }
  const file = join(dir, "bench-docs.html");
  writeFileSync(file, html);

  browser = await launchBrowser();
  const loads = [];
  const cpu = [];
  const parsed = [];
  const filled = [];
  for (let i = 0; i < RUNS; i++) {
    const page = await browser.context.newPage();
    // The renderer's main-thread CPU time, which other load on the machine does not inflate.
    const cdp = await page.context().newCDPSession(page);
    await cdp.send("Performance.enable");
    const threadTime = async () =>
      (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "ThreadTime").value * 1000;
    const cpuBefore = await threadTime();
    await page.goto(pathToFileURL(file).href, { waitUntil: "domcontentloaded" });
    await page.waitForFunction((n) => document.querySelectorAll(".sw-item").length === n, REQUESTS);
    loads.push(
      await page.evaluate(
        () => new Promise((done) => requestAnimationFrame(() => setTimeout(() => done(performance.now()), 0))),
      ),
    );
    cpu.push((await threadTime()) - cpuBefore);
    const navigation = await page.evaluate(() => performance.getEntriesByType("navigation")[0].toJSON());
    parsed.push(navigation.domInteractive);
    filled.push(navigation.domContentLoadedEventEnd);
    await page.close();
  }
  // The same machine's floor: an empty page opened the same way.
  const emptyFile = join(dir, "empty.html");
  writeFileSync(emptyFile, "<!DOCTYPE html><html><body></body></html>");
  const floors = [];
  for (let i = 0; i < RUNS; i++) {
    const page = await browser.context.newPage();
    await page.goto(pathToFileURL(emptyFile).href, { waitUntil: "domcontentloaded" });
    floors.push(
      await page.evaluate(
        () => new Promise((done) => requestAnimationFrame(() => setTimeout(() => done(performance.now()), 0))),
      ),
    );
    await page.close();
  }
  console.log(
    `docs export: ${REQUESTS} requests, page ${(html.length / 1024 / 1024).toFixed(1)} MiB, load average ${loadavg()[0].toFixed(1)}`,
  );
  console.log(
    `  build (median of ${RUNS}): ${median(builds).toFixed(0)} ms  [${builds.map((v) => v.toFixed(0)).join(", ")}]  target < 2000 ms`,
  );
  console.log(
    `  renderer main-thread CPU time to interactive (median of ${RUNS}): ${median(cpu).toFixed(0)} ms  [${cpu.map((v) => v.toFixed(0)).join(", ")}]`,
  );
  console.log(`  an empty page opened the same way (median of ${RUNS}): ${median(floors).toFixed(0)} ms`);
  console.log(
    `  of which: document parsed ${median(parsed).toFixed(0)} ms, page filled ${median(filled).toFixed(0)} ms`,
  );
  console.log(
    `  time to interactive in Chromium (median of ${RUNS}): ${median(loads).toFixed(0)} ms  [${loads.map((v) => v.toFixed(0)).join(", ")}]  target < 1000 ms`,
  );
} finally {
  await browser?.close();
  await generator.close();
  rmSync(dir, { recursive: true, force: true });
}
