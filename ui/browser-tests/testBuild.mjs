// The interface built once more for the browser tests, into a temporary folder: the program's
// page, both galleries and every test page (browser-tests/pages/*.html) in one build that all
// test files of a run share, so each costs what its own checks cost. The normal build in dist/
// stays as it is. The build-time settings name the service by a fixed name (SERVICE_HOST) that
// each test file's browser resolves to its own loopback peer (launchBrowser in harness.mjs).
import { mkdtempSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

const UI = resolve(import.meta.dirname, "..");
const PAGES = join(UI, "browser-tests/pages");

export const SERVICE_HOST = "service.quvo.test";
// Error reports go to the same peer, under this key.
const REPORT_KEY = "0123456789abcdef0123456789abcdef";
const SETTINGS = {
  SERVICE_BASE_URL: `http://${SERVICE_HOST}/api/users`,
  SENTRY_DSN: `http://${REPORT_KEY}@${SERVICE_HOST}/7`,
};

let shared = null;

/** Resolves to { root } of the shared test build, made on the first call of a process. */
export function testBuild() {
  shared ??= build();
  return shared;
}

async function build() {
  const { build: viteBuild } = await import("vite");
  const dir = mkdtempSync(join(tmpdir(), "quvo-test-dist-"));
  process.on("exit", () => rmSync(dir, { recursive: true, force: true }));
  const settings = join(dir, "build_settings.json");
  writeFileSync(settings, JSON.stringify(SETTINGS));
  const pages = Object.fromEntries(
    readdirSync(PAGES)
      .filter((f) => f.endsWith(".html"))
      .map((f) => [`test-page-${f.replace(/\.html$/, "")}`, join(PAGES, f)]),
  );
  // The config file reads both when it loads, inside build().
  const saved = { QUVO_BUILD_SETTINGS: process.env.QUVO_BUILD_SETTINGS, QUVO_GALLERY: process.env.QUVO_GALLERY };
  Object.assign(process.env, { QUVO_BUILD_SETTINGS: settings, QUVO_GALLERY: "1" });
  try {
    await viteBuild({
      configFile: join(UI, "vite.config.ts"),
      logLevel: "error",
      build: { outDir: join(dir, "dist"), emptyOutDir: true, rollupOptions: { input: pages } },
    });
  } finally {
    for (const [name, value] of Object.entries(saved)) {
      if (value === undefined) delete process.env[name];
      else process.env[name] = value;
    }
  }
  return { root: join(dir, "dist") };
}
