// Frame rate of the real window under Xvfb (software rendering) with a modal dialog open over a
// busy page: the close guard's blurred backdrop against the same backdrop without the live blur.
// The dialog is reached as a member reaches it: an unsaved edit, then the window's close.
// Started through bench/backdrop/run.sh.
import { execFile } from "node:child_process";
import { promisify } from "node:util";
import { journey, service } from "../../tests/e2e/harness.mjs";
import {
  enterAsNewMember,
  openSeededRequest,
  seedWorkspace,
  startOrigin,
  typeUrl,
} from "../../tests/e2e/journeys/workspace.mjs";

const run = promisify(execFile);
const settle = () => new Promise((done) => setTimeout(done, 500));

// A busy page: 600 cells of text and colour, each turning, under everything else.
const BUSY = `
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
  return true;`;

const FRAMES = `return await new Promise((done) => {
  let frames = 0, first = 0;
  const tick = (t) => { if (!first) first = t; else frames++; if (t - first < 4000) requestAnimationFrame(tick); else done(frames * 1000 / (t - first)); };
  requestAnimationFrame(tick);
});`;

journey(
  "frame rate with the close guard's backdrop over a busy page",
  async (ctx) => {
    const { app } = ctx;
    const origin = await startOrigin();
    try {
      const token = await enterAsNewMember(ctx, service.newMobile());
      await seedWorkspace(token, { origin: origin.url });
      await openSeededRequest(ctx, origin.url);
      await typeUrl(ctx, `${origin.url}/users?unsaved=1`);
      await app.js(BUSY);
      await settle();
      const results = { "busy page, no dialog": await app.js(FRAMES) };

      await run("xdotool", ["windowactivate", "--sync", await app.window()]);
      await run("xdotool", ["key", "--clearmodifiers", "alt+F4"]);
      await app.waitForText("You have unsaved changes in one or more tabs.");
      const blur = await app.waitFor(
        `const b = document.querySelector('[data-slot="backdrop"]'); if (!b) return null; const s = getComputedStyle(b); return s.backdropFilter || s.webkitBackdropFilter || s.getPropertyValue("-webkit-backdrop-filter") || "none";`,
        "the dialog's backdrop",
      );
      await settle();
      results[`dialog, backdrop ${blur}`] = await app.js(FRAMES);
      await app.js(
        `const b = document.querySelector('[data-slot="backdrop"]'); b.style.setProperty("-webkit-backdrop-filter", "none"); b.style.setProperty("backdrop-filter", "none"); return true;`,
      );
      await settle();
      results["dialog, backdrop without blur"] = await app.js(FRAMES);

      for (const [what, fps] of Object.entries(results)) console.log(`${what.padEnd(40)} ${fps.toFixed(1)} frames/s`);
    } finally {
      await origin.stop();
    }
  },
  { timeout: 240_000 },
);
