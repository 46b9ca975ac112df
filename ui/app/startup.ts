// What runs once the program's singletons exist (see main.tsx), in this order: error
// reporting (loaded beside the render, not before it), the stored theme, the desktop input
// guards, the rejection filter, then the render.
import type { ReactNode } from "react";
import { createRoot } from "react-dom/client";
import { DesktopInputGuards, applyStoredTheme, buildSettings } from "../foundation";
import { installRejectionFilter } from "./rejectionFilter";

/**
 * The page's own file name stands for the root route: the shell opens its window at
 * "index.html", and the routes know that address as "/".
 */
export function entryAddress(path: string): string | null {
  return path === "/index.html" ? "/" : null;
}

/**
 * Error reporting is a chunk of its own, fetched only when the build has a DSN and started
 * without holding back the first render.
 */
export function startErrorReporting(dsn: string = buildSettings.sentryDsn): Promise<boolean> {
  if (!dsn.trim()) return Promise.resolve(false);
  return import("./errorReporting").then(
    ({ initErrorReporting }) => initErrorReporting(dsn),
    (error: unknown) => {
      console.warn("[startup] error reporting could not be loaded:", error);
      return false;
    },
  );
}

export function startInterface(element: HTMLElement, tree: ReactNode): void {
  const root = entryAddress(window.location.pathname);
  if (root) window.history.replaceState(window.history.state, "", root + window.location.search + window.location.hash);
  void startErrorReporting();
  // Before anything is drawn, so the first frame is in the right theme.
  applyStoredTheme();
  DesktopInputGuards();
  installRejectionFilter();
  createRoot(element).render(tree);
}
