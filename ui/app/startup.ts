// What runs once the program's singletons exist (see main.tsx), in this order: error
// reporting, the stored theme, the desktop input guards, the rejection filter, then the render.
import type { ReactNode } from "react";
import { createRoot } from "react-dom/client";
import { DesktopInputGuards, applyStoredTheme, buildSettings, markLaunch } from "../foundation";
import { installRejectionFilter } from "./rejectionFilter";

/**
 * The page's own file name stands for the root route: the shell opens its window at
 * "index.html", and the routes know that address as "/".
 */
export function entryAddress(path: string): string | null {
  return path === "/index.html" ? "/" : null;
}

/**
 * Error reporting is a chunk of its own, fetched only when the build has a DSN. Never fails: a
 * chunk that cannot be loaded or started leaves reporting off and the interface starts anyway.
 */
async function startErrorReporting(dsn: string): Promise<void> {
  try {
    const { initErrorReporting } = await import("./errorReporting");
    initErrorReporting(dsn);
  } catch (error) {
    console.warn("[startup] error reporting could not be loaded:", error);
  }
}

/** Marks the moment the first render puts anything into the page. */
function markFirstRender(element: HTMLElement): void {
  if (typeof MutationObserver === "undefined") return;
  const seen = new MutationObserver(() => {
    seen.disconnect();
    markLaunch("quvo:first-render");
  });
  seen.observe(element, { childList: true });
}

/** How long the first render waits for what it was told to wait for. */
export const FIRST_RENDER_WAIT_MS = 250;

/**
 * The first render waits (briefly) for `renderAfter`: the stored token is read over the shell's
 * bridge, and its answer cannot be taken while the first render holds the page, so the first
 * service calls would otherwise leave only after it. Theme and guards are set at once, once error
 * reporting is on when the build has a DSN.
 */
export function startInterface(
  element: HTMLElement,
  tree: ReactNode,
  renderAfter: Promise<unknown> = Promise.resolve(),
): void {
  const root = entryAddress(window.location.pathname);
  if (root) window.history.replaceState(window.history.state, "", root + window.location.search + window.location.hash);
  const begin = () => {
    // Before anything is drawn, so the first frame is in the right theme.
    applyStoredTheme();
    DesktopInputGuards();
    installRejectionFilter();
    const waited = new Promise((resolve) => setTimeout(resolve, FIRST_RENDER_WAIT_MS));
    // One more task, so the calls waiting for the same promise are on their way first.
    const render = () =>
      setTimeout(() => {
        markFirstRender(element);
        createRoot(element).render(tree);
      }, 0);
    void Promise.race([renderAfter, waited]).then(render, render);
  };
  // Reporting is on before the rest starts, so what fails in the theme, the guards or the
  // first render is reported too.
  const dsn = buildSettings.sentryDsn.trim();
  if (dsn) void startErrorReporting(dsn).then(begin);
  else begin();
}
