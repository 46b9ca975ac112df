import { cx } from "./cx";

/** A block that stands in for content while it loads; size and shape come from className. */
export function Skeleton({ className, style }: { className?: string; style?: React.CSSProperties }) {
  return (
    <div
      aria-hidden="true"
      data-slot="skeleton"
      className={cx("pm-kit-skeleton rounded-lg", className)}
      style={style}
    />
  );
}
