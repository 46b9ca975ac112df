// Runs every browser-tests/*.spec.mjs file; each exports default async (t) => {...}.
import { readdirSync } from "node:fs";
import { pathToFileURL } from "node:url";
import { join } from "node:path";

const dir = import.meta.dirname;
const only = process.argv[2];
const files = readdirSync(dir)
  .filter((f) => f.endsWith(".spec.mjs") && (!only || f.includes(only)))
  .sort();
let failed = 0;
for (const f of files) {
  const started = Date.now();
  try {
    const mod = await import(pathToFileURL(join(dir, f)).href);
    await mod.default();
    console.log(`ok   ${f} (${Date.now() - started} ms)`);
  } catch (err) {
    failed++;
    console.error(`FAIL ${f}\n${err?.stack ?? err}`);
  }
}
console.log(`${files.length - failed}/${files.length} browser test files passed`);
process.exit(failed ? 1 : 0);
