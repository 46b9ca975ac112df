// What runs once the program's singletons exist (see main.tsx), in this order: error
// reporting, the stored theme, the desktop input guards, the rejection filter, then the render.
import type { ReactNode } from "react";
import { createRoot } from "react-dom/client";
import { applyStoredTheme } from "../theme/theme";
import { DesktopInputGuards } from "../shell/inputGuards";
import { initErrorReporting } from "./errorReporting";
import { installRejectionFilter } from "./rejectionFilter";

/**
 * The page's own file name stands for the root route: the shell opens its window at
 * "index.html", and the routes know that address as "/".
 */
export function entryAddress(path: string): string | null {
  return path === "/index.html" ? "/" : null;
}

export function startInterface(element: HTMLElement, tree: ReactNode): void {
  const root = entryAddress(window.location.pathname);
  if (root) window.history.replaceState(window.history.state, "", root + window.location.search + window.location.hash);
  initErrorReporting();
  // Before anything is drawn, so the first frame is in the right theme.
  applyStoredTheme();
  DesktopInputGuards();
  installRejectionFilter();
  createRoot(element).render(tree);
}
