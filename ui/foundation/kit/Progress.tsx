import { ProgressBar as AriaProgressBar, type ProgressBarProps as AriaProgressBarProps } from "react-aria-components";
import { cx } from "./cx";
import type { KitColor } from "./Button";

const spinnerSize = { sm: "h-4 w-4 border-2", md: "h-6 w-6 border-2", lg: "h-8 w-8 border-[3px]" } as const;

export interface SpinnerProps {
  size?: keyof typeof spinnerSize;
  /** "current" follows the surrounding text colour. */
  color?: KitColor | "current";
  label?: string;
  className?: string;
}

const spinnerColor: Record<KitColor | "current", string> = {
  current: "border-current",
  default: "border-default-400",
  primary: "border-primary",
  secondary: "border-[#9353d3]",
  success: "border-success",
  warning: "border-warning",
  danger: "border-danger",
};

/** A turning ring; busy buttons show it in front of their label. */
export function Spinner({ size = "md", color = "primary", label, className }: SpinnerProps) {
  return (
    <span
      role="progressbar"
      aria-label={label ?? "Loading"}
      className={cx("inline-flex items-center gap-2", className)}
    >
      <span
        className={cx(
          "inline-block animate-spin rounded-full border-b-transparent",
          spinnerSize[size],
          spinnerColor[color],
        )}
      />
      {label && <span className="text-xs text-pm-muted">{label}</span>}
    </span>
  );
}

export interface ProgressBarProps extends Omit<AriaProgressBarProps, "className" | "children"> {
  label?: string;
  showValueLabel?: boolean;
  size?: "sm" | "md" | "lg";
  className?: string;
}

const trackHeight = { sm: "h-1", md: "h-2", lg: "h-3" } as const;

/** A bar filling towards its value; without a value it runs as an indeterminate stripe. */
export function ProgressBar({ label, showValueLabel = false, size = "md", className, ...rest }: ProgressBarProps) {
  return (
    <AriaProgressBar
      {...rest}
      aria-label={rest["aria-label"] ?? label}
      className={cx("flex w-full flex-col gap-1.5", className)}
    >
      {({ percentage, valueText, isIndeterminate }) => (
        <>
          {(label || showValueLabel) && (
            <div className="flex justify-between text-xs text-pm-muted">
              <span>{label}</span>
              {showValueLabel && !isIndeterminate && <span className="tabular-nums">{valueText}</span>}
            </div>
          )}
          <div className={cx("relative w-full overflow-hidden rounded-full bg-default-200", trackHeight[size])}>
            <div
              className={cx(
                "h-full rounded-full bg-primary transition-[width] duration-300",
                isIndeterminate && "pm-kit-indeterminate w-1/3",
              )}
              style={isIndeterminate ? undefined : { width: `${percentage ?? 0}%` }}
            />
          </div>
        </>
      )}
    </AriaProgressBar>
  );
}
