// Stand-ins for pieces of the workspace window that other parts of the interface provide and
// that have not joined yet; each is swapped for the real one as it lands.
import type { ReactNode } from "react";

export const ResponsePlacementToggle: (props: { triggerClassName?: string }) => null = () => null;

export function ResizablePanel({ children, className, defaultSize }: { children: ReactNode; className?: string; direction: "horizontal" | "vertical"; defaultSize: number; minSize: number; maxSize: number; storageKey: string }) {
  return (
    <div className={className} style={{ width: defaultSize }}>
      {children}
    </div>
  );
}
