// Placeholder for the holder of both update states; the updates subsystem replaces it. Until
// then there is nothing to hold.
import type { ReactNode } from "react";

export function AppUpdaterProvider({ children }: { children: ReactNode }) {
  return <>{children}</>;
}
