// Placeholders for the holder of both update states and the host of both update dialogs; the
// updates subsystem replaces them. Until then there is nothing to hold and no dialog.
import type { ReactNode } from "react";

export function AppUpdaterProvider({ children }: { children: ReactNode }) {
  return <>{children}</>;
}

export function UpdateDialogs() {
  return null;
}
