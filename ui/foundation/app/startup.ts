// What runs once the program's singletons exist (see main.tsx), in this order: error
// reporting, the stored theme, the desktop input guards, the rejection filter, then the render.
import type { ReactNode } from "react";
import { createRoot } from "react-dom/client";
import { applyStoredTheme } from "../theme/theme";
import { DesktopInputGuards } from "../shell/inputGuards";
import { initErrorReporting } from "./errorReporting";
import { installRejectionFilter } from "./rejectionFilter";

export function startInterface(element: HTMLElement, tree: ReactNode): void {
  initErrorReporting();
  // Before anything is drawn, so the first frame is in the right theme.
  applyStoredTheme();
  DesktopInputGuards();
  installRejectionFilter();
  createRoot(element).render(tree);
}
