import type { ReactNode } from "react";
import { cx } from "../foundation";

export interface StatCardProps {
  icon: ReactNode;
  label: string;
  value: number;
  /** Six-digit "#rrggbb"; the tile's background is the tint at alpha 1f. */
  tint?: string;
  /** The accent style: the soft accent tile with the accent colour (tint is then unused). */
  accent?: boolean;
}

export function StatCard({ icon, label, value, tint, accent = false }: StatCardProps) {
  const tileStyle = accent || !tint ? undefined : { color: tint, backgroundColor: `${tint}1f` };
  return (
    <div className="flex items-center gap-3 rounded-xl border border-pm-border bg-pm-bg-2 p-4" data-slot="stat-card">
      <div
        className={cx("flex h-9 w-9 items-center justify-center rounded-lg", accent && "bg-primary-50 text-pm-orange")}
        style={tileStyle}
        data-slot="stat-icon"
      >
        {icon}
      </div>
      <div className="min-w-0">
        <div className="text-[11px] font-medium uppercase tracking-wide text-pm-muted">{label}</div>
        <div className="text-lg font-semibold text-pm-text">{value}</div>
      </div>
    </div>
  );
}
