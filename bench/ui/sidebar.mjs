#!/usr/bin/env node
// The sidebar tree with a workspace of 5,000 requests in 500 folders (all expanded), in Debian's
// Chromium: its first render (to laid-out rows) and one keystroke in its search field (to the
// filtered rows laid out), medians over fresh pages. Targets: under 300 ms and under 50 ms.
// Usage: node bench/ui/sidebar.mjs [runs]   (builds the browser tests' pages itself)
import { launchBrowser, serveDist } from "../../ui/browser-tests/harness.mjs";
import { testBuild } from "../../ui/browser-tests/testBuild.mjs";

const runs = Number(process.argv[2] ?? 7);
const typed = "request 3.4";
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const figures = (values) =>
  `median ${median(values).toFixed(1)} ms (min ${Math.min(...values).toFixed(1)}, max ${Math.max(...values).toFixed(1)}, ${values.length} samples)`;

const page = await testBuild();
const server = await serveDist(page.root);
const browser = await launchBrowser();
try {
  const first = [];
  const keystroke = [];
  for (let i = 0; i < runs; i++) {
    const tab = await browser.context.newPage();
    await tab.setViewportSize({ width: 1280, height: 800 });
    await tab.goto(`${server.url}/browser-tests/pages/sidebar.html?folders=500&requests=10&manual`);
    await tab.waitForFunction(() => window.__sidebar);
    first.push(await tab.evaluate(() => window.__sidebar.mount()));
    const rows = await tab.evaluate(() => document.querySelectorAll("[data-row-key]").length);
    if (rows === 0) throw new Error("the sidebar drew no rows");
    for (let n = 1; n <= typed.length; n++)
      keystroke.push(await tab.evaluate((text) => window.__sidebar.typeSearch(text), typed.slice(0, n)));
    await tab.close();
  }
  console.log(`Sidebar, 5,000 requests in 500 folders: first render ${figures(first)}`);
  console.log(`Sidebar, 5,000 requests in 500 folders: one search keystroke ${figures(keystroke)}`);
} finally {
  await browser.close();
  await server.close();
}
