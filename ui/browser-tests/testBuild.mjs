// Builds the interface once more, into a temporary folder, with build-time settings that point
// at loopback peers; the normal build in dist/ stays as it is.
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

const UI = resolve(import.meta.dirname, "..");

/**
 * Resolves to { root, remove } of a dist built with the given settings (others empty); with
 * gallery true it also holds the component gallery's page, gallery.html; with gallery "editor"
 * the code editor's, editor-gallery.html.
 */
export function buildWithSettings(settings, { gallery = false } = {}) {
  const dir = mkdtempSync(join(tmpdir(), "quvo-test-dist-"));
  const settingsFile = join(dir, "build_settings.json");
  writeFileSync(settingsFile, JSON.stringify(settings));
  const root = join(dir, "dist");
  execFileSync(join(UI, "node_modules/.bin/vite"), ["build", "--outDir", root, "--emptyOutDir", "--logLevel", "error"], {
    cwd: UI,
    env: { ...process.env, QUVO_BUILD_SETTINGS: settingsFile, QUVO_GALLERY: gallery === true ? "kit" : gallery || "" },
    stdio: ["ignore", "ignore", "inherit"],
  });
  return { root, remove: () => rmSync(dir, { recursive: true, force: true }) };
}

/** Resolves to { root, remove } of a dist holding only the test page at `html` (a path). */
export async function buildTestPage(name, html) {
  const { build } = await import("vite");
  const dir = mkdtempSync(join(tmpdir(), `quvo-${name}-page-`));
  const settings = join(dir, "build_settings.json");
  writeFileSync(settings, "{}");
  const saved = process.env.QUVO_BUILD_SETTINGS;
  process.env.QUVO_BUILD_SETTINGS = settings;
  try {
    await build({
      configFile: join(UI, "vite.config.ts"),
      logLevel: "error",
      build: { outDir: join(dir, "dist"), emptyOutDir: true, rollupOptions: { input: { [name]: html } } },
    });
  } finally {
    if (saved === undefined) delete process.env.QUVO_BUILD_SETTINGS;
    else process.env.QUVO_BUILD_SETTINGS = saved;
  }
  return { root: join(dir, "dist"), remove: () => rmSync(dir, { recursive: true, force: true }) };
}
