import type { ReactNode } from "react";
import { RouterProvider } from "react-aria-components";

export interface KitProviderProps {
  /** The router's navigate function, so the kit's links stay inside the interface. */
  navigate?: (path: string) => void;
  /** The router's function that turns a path into an address. */
  useHref?: (path: string) => string;
  children: ReactNode;
}

export function KitProvider({ navigate, useHref, children }: KitProviderProps) {
  if (!navigate) return <>{children}</>;
  return (
    <RouterProvider navigate={navigate} useHref={useHref}>
      {children}
    </RouterProvider>
  );
}
