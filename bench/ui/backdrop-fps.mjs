#!/usr/bin/env node
// Frame rate of the real window under Xvfb (software rendering) with a modal dialog open over a
// busy page: the dialog's blurred backdrop against the same backdrop without the live blur.
// Usage: node bench/ui/backdrop-fps.mjs [build]   (needs `make native` with the built interface)
import { openShellWindow, sleep } from "./shellWindow.mjs";

const { send, page } = await openShellWindow(process.argv[2] ?? "build");
await page(`for (let i = 0; i < 200; i++) { if (document.querySelector('[data-placeholder="sign-in"]')) return true; await new Promise((r) => setTimeout(r, 50)); } return false;`);

// A busy page: 600 cells of text and colour, each turning, under everything else.
await page(`
  const style = document.createElement("style");
  style.textContent = "@keyframes bench-turn { to { transform: rotate(360deg); } }";
  document.head.append(style);
  const busy = document.createElement("div");
  busy.style.cssText = "position:fixed;inset:0;display:grid;grid-template-columns:repeat(24,1fr);z-index:0;pointer-events:none";
  for (let i = 0; i < 600; i++) {
    const cell = document.createElement("div");
    cell.textContent = "GET /v1/items/" + i;
    cell.style.cssText = "animation:bench-turn 2s linear infinite;padding:4px;font-size:11px;color:#fff;background:hsl(" + ((i * 13) % 360) + ",55%,40%)";
    busy.append(cell);
  }
  document.body.prepend(busy);
  return true;`);

const measure = () =>
  page(
    `return await new Promise((done) => {
       let frames = 0, first = 0;
       const tick = (t) => { if (!first) first = t; else frames++; if (t - first < 4000) requestAnimationFrame(tick); else done(frames * 1000 / (t - first)); };
       requestAnimationFrame(tick);
     });`,
    20000,
  );

const results = {};
await sleep(1000);
results["busy page, no dialog"] = await measure();

// The close guard's dialog, over the page.
await page(`window.dispatchEvent(new Event("quvo-test-unsaved-tab")); return true;`);
await send({ close: true });
await page(`for (let i = 0; i < 100; i++) { if (document.querySelector('[data-slot="backdrop"]')) return true; await new Promise((r) => setTimeout(r, 50)); } return false;`);
const blur = await page(`const s = getComputedStyle(document.querySelector('[data-slot="backdrop"]')); return s.backdropFilter || s.webkitBackdropFilter || s.getPropertyValue("-webkit-backdrop-filter");`);
await sleep(500);
results[`dialog, backdrop ${blur}`] = await measure();
await page(`const b = document.querySelector('[data-slot="backdrop"]'); b.style.setProperty("-webkit-backdrop-filter", "none"); b.style.setProperty("backdrop-filter", "none"); return true;`);
await sleep(500);
results["dialog, backdrop without blur"] = await measure();

for (const [what, fps] of Object.entries(results)) console.log(`${what.padEnd(40)} ${fps.toFixed(1)} frames/s`);
process.exit(0);
