// The frame of one gallery section: a titled panel.
import type { ReactNode } from "react";

export function GallerySection({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="flex flex-col gap-3 rounded-xl border border-pm-border bg-pm-panel p-4">
      <h2 className="text-xs font-semibold uppercase tracking-wider text-pm-muted">{title}</h2>
      {children}
    </section>
  );
}
