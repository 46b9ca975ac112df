#!/usr/bin/env node
// A 50 MB JSON response in the real window's response panel: sent through the interface's
// transport to a loopback origin, then shown in the panel (through its test seam). Prints the
// time from the answer to the body drawn in the editor, and the worst input latency of keys
// typed into a text field (real X key presses) from the answer until 2 s after the body is shown.
// The code editor's component is loaded beforehand, as the request editor has it.
// Usage: node bench/ui/response-large.mjs [build]   (needs `make native` with the built interface)
import { execFileSync, spawnSync } from "node:child_process";
import { createServer } from "node:http";
import { openShellWindow, sleep } from "./shellWindow.mjs";

function fiftyMegabytesOfJson() {
  const items = [];
  let size = 2;
  for (let i = 0; size < 50 * 1024 * 1024; i++) {
    const item = JSON.stringify({ id: i, name: `Item ${i}`, email: `user${i}@example.test`, tags: ["alpha", "beta", String(i % 97)], price: i * 1.25, active: i % 2 === 0, nested: { a: [1, 2, 3], b: null } });
    items.push(item);
    size += item.length + 1;
  }
  return Buffer.from("[" + items.join(",") + "]");
}

const body = fiftyMegabytesOfJson();
const origin = createServer((_, res) => {
  res.writeHead(200, { "content-type": "application/json", "content-length": body.length });
  res.end(body);
});
await new Promise((done) => origin.listen(0, "127.0.0.1", done));
const url = `http://127.0.0.1:${origin.address().port}/items`;

const { page, env, pid } = await openShellWindow(process.argv[2] ?? "build");
await page(`for (let i = 0; i < 300; i++) { if (document.querySelector('[data-page="sign-in"]')) return true; await new Promise((r) => setTimeout(r, 50)); } return false;`);
const xdo = (...args) => execFileSync("xdotool", args, { env: { ...process.env, ...env } }).toString().trim();
const windowId = xdo("search", "--sync", "--all", "--onlyvisible", "--pid", String(pid), "--name", "^quvo$").split("\n")[0];
xdo("windowactivate", "--sync", windowId);

// The send: the transport's answer is kept for the panel.
const sent = await page(
  `const stores = await new Promise((r) => window.dispatchEvent(new CustomEvent('quvo-test-tab-stores', { detail: r })));
   const started = performance.now();
   window.__benchResponse = await stores.sendViaTransport({ method: 'GET', url: ${JSON.stringify(url)}, headers: {}, body: '' });
   const field = document.createElement('input');
   field.setAttribute('aria-label', 'Typing');
   field.style.cssText = 'position:fixed;top:0;left:0;width:400px;height:28px;z-index:2147483647';
   document.body.append(field);
   field.focus();
   window.__keys = [];
   field.addEventListener('input', () => { const at = Date.now(); requestAnimationFrame(() => window.__keys.push([at, Date.now()])); });
   return { ms: performance.now() - started, bytes: window.__benchResponse.body.length, status: window.__benchResponse.status };`,
  120000,
);
if (sent.status !== 200 || sent.bytes !== body.length) throw new Error(`unexpected answer ${JSON.stringify(sent)}`);

// The code editor's component loaded first, as the request editor's body would have it.
await page(
  `window.dispatchEvent(new CustomEvent('quvo-test-response-panel', { detail: { response: { ...window.__benchResponse, body: '{"warm":true}' } } }));
   while (!document.querySelector('[data-test-mount] .pm-code-editor[data-ready="true"] .view-line')) await new Promise((r) => setTimeout(r, 20));
   window.dispatchEvent(new CustomEvent('quvo-test-response-panel', { detail: null }));
   document.querySelector('input[aria-label="Typing"]').focus();
   await new Promise((r) => setTimeout(r, 1000));
   return true;`,
  60000,
);

// Keys typed every 50 ms from the moment the panel is given the response.
const pressed = [];
let typing = true;
const typist = (async () => {
  while (typing) {
    pressed.push(Date.now());
    spawnSync("xdotool", ["key", "a"], { env: { ...process.env, ...env } });
    await sleep(50);
  }
})();
const shown = await page(
  `const started = performance.now();
   const stalls = [];
   let last = performance.now();
   const beat = setInterval(() => { const now = performance.now(); if (now - last > 60) stalls.push([Math.round(last - started), Math.round(now - last)]); last = now; }, 10);
   window.dispatchEvent(new CustomEvent('quvo-test-response-panel', { detail: { response: window.__benchResponse } }));
   const drawn = () => [...document.querySelectorAll('[data-test-mount] .pm-code-editor[data-ready="true"] .view-line')].some((l) => l.textContent.includes('"id"'));
   while (!drawn()) await new Promise((r) => setTimeout(r, 5));
   const shownMs = performance.now() - started;
   await new Promise((r) => setTimeout(r, 2000));
   clearInterval(beat);
   return { shownMs, stalls };`,
  180000,
);
typing = false;
await typist;
await sleep(300);
const keys = await page(`return window.__keys;`);
// Each key's frame against the moment it was pressed, in order (the field sees every press).
const latencies = keys.map(([, frame], i) => frame - pressed[i]).filter((ms) => Number.isFinite(ms));
const worst = Math.max(...latencies);
const median = [...latencies].sort((a, b) => a - b)[Math.floor(latencies.length / 2)];
console.log(`50 MB JSON response (${(body.length / 1048576).toFixed(1)} MB): transport answer in ${sent.ms.toFixed(0)} ms`);
console.log(`answer to body shown in the editor: ${shown.shownMs.toFixed(0)} ms (target 2000)`);
console.log(`input latency while shown, ${latencies.length} of ${pressed.length} keys: worst ${worst.toFixed(0)} ms, median ${median.toFixed(0)} ms (target 100)`);
if (process.env.QUVO_BENCH_STALLS) console.log("main-thread stalls [at ms, for ms]:", JSON.stringify(shown.stalls));
origin.close();
process.exit(0);
