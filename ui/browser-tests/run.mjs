// Runs every browser-tests/*.spec.mjs file; each exports default async (t) => {...}.
import { readdirSync } from "node:fs";
import { pathToFileURL } from "node:url";
import { join } from "node:path";
import { timeScale } from "./harness.mjs";

const dir = import.meta.dirname;
const only = process.argv[2];
const files = readdirSync(dir)
  .filter((f) => f.endsWith(".spec.mjs") && (!only || f.includes(only)))
  .sort();
// A file that hangs fails by name instead of holding the whole run (the longest takes under
// four minutes on two busy cores); QUVO_TIME_SCALE stretches it with every other wait.
const LIMIT_MINUTES = 10 * timeScale();
function withinLimit(run) {
  let timer;
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`still running after ${LIMIT_MINUTES} minutes`)), LIMIT_MINUTES * 60_000);
  });
  return Promise.race([run(), late]).finally(() => clearTimeout(timer));
}
let failed = 0;
for (const f of files) {
  const started = Date.now();
  try {
    const mod = await import(pathToFileURL(join(dir, f)).href);
    await withinLimit(() => mod.default());
    console.log(`ok   ${f} (${Date.now() - started} ms)`);
  } catch (err) {
    failed++;
    console.error(`FAIL ${f}\n${err?.stack ?? err}`);
  }
}
console.log(`${files.length - failed}/${files.length} browser test files passed`);
process.exit(failed ? 1 : 0);
