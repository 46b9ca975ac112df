// Serves dist/ on loopback and drives Debian's Chromium through playwright-core.
// Later interface tests import serveDist() and launchBrowser() from here.
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, normalize, resolve } from "node:path";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { chromium } from "playwright-core";
import { SERVICE_HOST } from "./testBuild.mjs";

export const DIST = resolve(import.meta.dirname, "../../dist");

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".json": "application/json",
  ".png": "image/png",
  ".ico": "image/x-icon",
  ".svg": "image/svg+xml",
  ".woff2": "font/woff2",
  ".woff": "font/woff",
  ".ttf": "font/ttf",
};

/** Serves dist/ with the single-page fallback to index.html. Resolves to { url, close }. */
export async function serveDist(root = DIST) {
  const server = createServer(async (req, res) => {
    const path = decodeURIComponent(new URL(req.url ?? "/", "http://x").pathname);
    let file = normalize(join(root, path));
    if (!file.startsWith(root)) {
      res.writeHead(403).end();
      return;
    }
    try {
      if ((await stat(file)).isDirectory()) file = join(file, "index.html");
    } catch {
      file = join(root, "index.html");
    }
    try {
      const body = await readFile(file);
      res.writeHead(200, { "content-type": TYPES[extname(file)] ?? "application/octet-stream" });
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
  const { port } = server.address();
  return { url: `http://127.0.0.1:${port}`, close: () => new Promise((ok) => server.close(ok)) };
}

/**
 * Headless Chromium with a fresh profile and no background networking. The test build's
 * service name leads to `servicePort` on loopback, or nowhere without one.
 */
export async function launchBrowser({ servicePort } = {}) {
  const profile = mkdtempSync(join(tmpdir(), "quvo-chromium-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.QUVO_CHROMIUM ?? "/usr/bin/chromium",
    headless: true,
    args: [
      "--no-sandbox",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      `--host-resolver-rules=MAP ${SERVICE_HOST} ${servicePort ? `127.0.0.1:${servicePort}` : "~NOTFOUND"}`,
    ],
  });
  const close = async () => {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  };
  return { context, close };
}

/** The component gallery of a build made with it, with the theme preference stored first. */
export async function openGallery(context, url, theme, viewport = { width: 1280, height: 800 }) {
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.setViewportSize(viewport);
  await page.addInitScript((t) => {
    if (t) localStorage.setItem("quvo-theme", t);
    // Notes the root element's class at the first animation frame, before anything is painted.
    requestAnimationFrame(() => {
      window.__firstFrameDark = document.documentElement.classList.contains("dark");
    });
  }, theme);
  await page.goto(url + "/gallery.html");
  await page.waitForSelector(".pm-app");
  await page.evaluate(() => document.fonts.ready);
  return { page, errors };
}
