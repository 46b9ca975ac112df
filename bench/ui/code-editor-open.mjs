#!/usr/bin/env node
// Time to first render of a 5 MB JSON text opened in CodeEditor, in Debian's Chromium: from the
// moment the editor is asked for (its component already loaded by the page) to its first drawn
// line. Also the cold load of the component, from navigation to the page's first ready editor.
// Usage: node bench/ui/code-editor-open.mjs [runs]   (builds the browser tests' pages itself)
import { launchBrowser, serveDist } from "../../ui/browser-tests/harness.mjs";
import { testBuild } from "../../ui/browser-tests/testBuild.mjs";

const runs = Number(process.argv[2] ?? 7);

function fiveMegabytesOfJson() {
  const items = [];
  // Each item's share of the whole text: its text inside the array, and the ",\n" after it.
  for (let i = 0, size = 4; ; i++) {
    const item = {
      id: i,
      name: `Item ${i} Ünï 😀`,
      tags: ["alpha", "beta", String(i % 97)],
      price: i * 1.25,
      active: i % 2 === 0,
      nested: { a: [1, 2, 3], b: null },
    };
    size += JSON.stringify([item], null, 2).length - 4 + 2;
    if (size > 5 * 1024 * 1024) break;
    items.push(item);
  }
  return JSON.stringify(items, null, 2);
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const text = fiveMegabytesOfJson();
const build = await testBuild();
const server = await serveDist(build.root);
const browser = await launchBrowser();
try {
  const open = [];
  const cold = [];
  for (let i = 0; i < runs; i++) {
    const page = await browser.context.newPage();
    await page.goto(server.url + "/editor-gallery.html");
    await page.waitForFunction(() => document.querySelector('.pm-code-editor[data-ready="true"] .view-line'));
    cold.push(await page.evaluate(() => performance.now()));
    open.push(await page.evaluate((t) => window.__editorGallery.openLarge(t), text));
    await page.close();
  }
  const figures = (values) =>
    `median ${median(values).toFixed(0)} ms (min ${Math.min(...values).toFixed(0)}, max ${Math.max(...values).toFixed(0)}, ${values.length} runs)`;
  console.log(
    `CodeEditor, ${(text.length / 1048576).toFixed(2)} MB of JSON (${text.split("\n").length} lines): first render ${figures(open)}`,
  );
  console.log(`Code editor component, cold: navigation to the first ready editor ${figures(cold)}`);
} finally {
  await browser.close();
  await server.close();
}
