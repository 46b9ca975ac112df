// The lint's style check: every class and custom property the interface's sources use must be
// defined by the built style sheets in dist/assets (build the interface first).
//   node ui/tooling/check-style-coverage.mjs [dist directory]
import { readdirSync, readFileSync } from "node:fs";
import { join, relative, resolve } from "node:path";
import { findUnresolved } from "./styleCoverage.mjs";

const UI = resolve(import.meta.dirname, "..");
const dist = resolve(process.argv[2] ?? join(UI, "../dist"));

// Test code and tools style nothing that ships.
const SKIPPED_DIRS = new Set(["node_modules", "browser-tests", "test-results", "tooling"]);
const isSource = (name) => /\.(tsx?|css)$/.test(name) && !/\.test\.tsx?$/.test(name) && name !== "test-setup.ts";

function* walk(dir) {
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    if (entry.isDirectory()) {
      if (!SKIPPED_DIRS.has(entry.name)) yield* walk(join(dir, entry.name));
    } else if (isSource(entry.name)) yield join(dir, entry.name);
  }
}

let css;
try {
  const assets = join(dist, "assets");
  const sheets = readdirSync(assets).filter((f) => f.endsWith(".css"));
  if (sheets.length === 0) throw new Error(`no style sheet in ${assets}`);
  css = sheets.map((f) => readFileSync(join(assets, f), "utf8")).join("\n");
} catch (error) {
  console.error(`style check: ${error.message} (build the interface first)`);
  process.exit(2);
}

const sources = [...walk(UI)].map((path) => ({ path: relative(UI, path), text: readFileSync(path, "utf8") }));
const missing = findUnresolved(sources, css);
for (const m of missing) {
  console.error(`ui/${m.path}:${m.line}: ${m.kind} ${m.name} has no rule in the built style sheet`);
}
if (missing.length > 0) {
  console.error(`style check: ${missing.length} unresolved`);
  process.exit(1);
}
