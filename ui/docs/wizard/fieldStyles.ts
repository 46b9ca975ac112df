// The export page's shared control looks.
export const textInputClass =
  "w-full rounded-lg border border-pm-border bg-pm-bg-2 px-3 py-2 text-sm text-pm-text outline-none placeholder:text-pm-dim focus:border-pm-orange focus:ring-1 focus:ring-pm-orange/30";

export const sectionHeadingClass = "text-[11px] font-semibold uppercase tracking-wider text-pm-muted";

/** The singular exactly when the count is one. */
export const counted = (count: number, one: string, many: string) => `${count} ${count === 1 ? one : many}`;
