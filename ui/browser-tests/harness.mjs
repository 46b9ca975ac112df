// Serves dist/ on loopback and drives Debian's Chromium through playwright-core, and holds the
// waits the browser tests share. Later interface tests import them from here.
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, normalize, resolve } from "node:path";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { chromium } from "playwright-core";
import { SERVICE_HOST } from "./testBuild.mjs";

export const DIST = resolve(import.meta.dirname, "../../dist");

/**
 * How many times longer than usual every wait and time limit of the browser tests may take:
 * QUVO_TIME_SCALE, a positive number (1 when unset), for slow or busy machines.
 */
export function timeScale() {
  const raw = process.env.QUVO_TIME_SCALE ?? "";
  if (raw.trim() === "") return 1;
  const scale = Number(raw);
  if (!Number.isFinite(scale) || scale <= 0) throw new Error(`QUVO_TIME_SCALE must be a positive number, not "${raw}"`);
  return scale;
}

/** Milliseconds of a wait or limit on this machine. */
export const scaled = (ms) => Math.ceil(ms * timeScale());

// Playwright's own default for actions, waits and navigations, before the scale.
const DEFAULT_WAIT_MS = 30_000;

/**
 * Reads until `done(value)` holds or the time is up, and answers the last value read for the
 * caller's assertion to judge: for a state the page reaches in its own time.
 */
export async function eventually(read, done, timeout = 10_000) {
  const end = Date.now() + scaled(timeout);
  for (;;) {
    const value = await read();
    if (done(value) || Date.now() >= end) return value;
    await new Promise((next) => setTimeout(next, 20));
  }
}

/** The promise, or a failure naming `what` once the default time for a wait has passed. */
async function withinWait(promise, what) {
  const limit = scaled(DEFAULT_WAIT_MS);
  let timer;
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what}: nothing within ${limit} ms`)), limit);
  });
  try {
    return await Promise.race([promise, late]);
  } finally {
    clearTimeout(timer);
  }
}

/** Resolves after the page's next frame and a task after it: what the page left for its next frame has run. */
export const afterNextFrame = (page) =>
  withinWait(
    page.evaluate(() => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)))),
    "the next frame",
  );

/** Resolves once the running animations and transitions of the element and what it holds have ended. */
export const animationsEnded = (locator) =>
  withinWait(
    locator.evaluate((el) =>
      Promise.all(
        el
          .getAnimations({ subtree: true })
          .filter((a) => a.playState === "running" && a.effect?.getComputedTiming().endTime !== Infinity)
          .map((a) => a.finished.catch(() => undefined)),
      ),
    ),
    "the end of the animations",
  );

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
    timeout: scaled(DEFAULT_WAIT_MS),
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
  context.setDefaultTimeout(scaled(DEFAULT_WAIT_MS));
  context.setDefaultNavigationTimeout(scaled(DEFAULT_WAIT_MS));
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
