import type { ReactNode } from "react";
import { Button as AriaButton, type ButtonProps as AriaButtonProps } from "react-aria-components";
import { cx } from "./cx";
import { Spinner } from "./Progress";

export type KitColor = "default" | "primary" | "secondary" | "success" | "warning" | "danger";
export type ButtonVariant = "solid" | "bordered" | "light" | "flat" | "faded" | "shadow" | "ghost";
export type KitSize = "sm" | "md" | "lg";
export type KitRadius = "none" | "sm" | "md" | "lg" | "full";

export interface ButtonProps extends Omit<AriaButtonProps, "className" | "children" | "style"> {
  color?: KitColor;
  variant?: ButtonVariant;
  size?: KitSize;
  radius?: KitRadius;
  isIconOnly?: boolean;
  /** Busy: presses are ignored and a spinner stands in front of the label. */
  isLoading?: boolean;
  fullWidth?: boolean;
  startContent?: ReactNode;
  endContent?: ReactNode;
  className?: string;
  style?: React.CSSProperties;
  children?: ReactNode;
}

// Each colour sets three variables (fill, text on the fill, text on a clear or tinted ground);
// the variants below only name the variables. The fills are the palette's; the texts are ours
// and reach 4.5:1 on their grounds in both themes (the accent's white label is the design's).
const ink = (colour: string, light: number, dark: number) =>
  `[--kit-ink:color-mix(in_srgb,${colour}_${light}%,black)] dark:[--kit-ink:color-mix(in_srgb,${colour}_${dark}%,white)]`;

export const kitColorClass: Record<KitColor, string> = {
  default: "[--kit-c:var(--color-default-200)] [--kit-on:var(--pm-text)] [--kit-ink:var(--pm-text)]",
  primary: `[--kit-c:var(--pm-orange)] [--kit-on:#fff] ${ink("var(--pm-orange)", 60, 60)}`,
  secondary: `[--kit-c:#9353d3] [--kit-on:#fff] ${ink("#9353d3", 70, 50)}`,
  success: `[--kit-c:var(--pm-success)] [--kit-on:#000] dark:[--kit-on:#0c1f08] ${ink("var(--pm-success)", 70, 60)}`,
  warning: `[--kit-c:var(--pm-warning)] [--kit-on:#2a1a02] ${ink("var(--pm-warning)", 60, 70)}`,
  danger: `[--kit-c:var(--pm-danger)] [--kit-on:#fff] dark:[--kit-on:#1f0606] ${ink("var(--pm-danger)", 70, 50)}`,
};

const variantClass: Record<ButtonVariant, string> = {
  solid: "bg-(--kit-c) text-(--kit-on) data-hovered:opacity-90",
  shadow: "bg-(--kit-c) text-(--kit-on) shadow-lg shadow-(--kit-c)/40 data-hovered:opacity-90",
  bordered: "border-2 border-(--kit-c) bg-transparent text-(--kit-ink) data-hovered:bg-(--kit-c)/10",
  light: "bg-transparent text-(--kit-ink) data-hovered:bg-(--kit-c)/20",
  flat: "bg-(--kit-c)/20 text-(--kit-ink) data-hovered:bg-(--kit-c)/30",
  faded: "border-2 border-default-200 bg-default-100 text-(--kit-ink) data-hovered:bg-default-200",
  ghost:
    "border-2 border-(--kit-c) bg-transparent text-(--kit-ink) data-hovered:bg-(--kit-c) data-hovered:text-(--kit-on)",
};

const sizeClass: Record<KitSize, string> = {
  sm: "h-8 min-w-16 gap-2 px-3 text-xs",
  md: "h-10 min-w-20 gap-2 px-4 text-sm",
  lg: "h-12 min-w-24 gap-3 px-6 text-base",
};

const iconSizeClass: Record<KitSize, string> = {
  sm: "h-8 w-8 min-w-8 px-0",
  md: "h-10 w-10 min-w-10 px-0",
  lg: "h-12 w-12 min-w-12 px-0",
};

export const radiusClass: Record<KitRadius, string> = {
  none: "rounded-none",
  sm: "rounded-sm",
  md: "rounded-md",
  lg: "rounded-lg",
  full: "rounded-full",
};

/**
 * The accent ring of a kit control on keyboard focus only (never after a click). The style is
 * named again on focus: the framework's outline-none also empties the width utilities' style.
 */
export const focusRingClass =
  "outline-none data-focus-visible:outline-solid data-focus-visible:outline-2 data-focus-visible:outline-offset-2 data-focus-visible:outline-focus";

/** The same ring on a part of a control (the group carries the focus state). */
export const groupFocusRingClass =
  "group-data-focus-visible:outline-solid group-data-focus-visible:outline-2 group-data-focus-visible:outline-offset-2 group-data-focus-visible:outline-focus";

/** Classes of a kit button, for elements that look like one without being one. */
export function buttonClass({
  color = "default",
  variant = "solid",
  size = "md",
  radius = "md",
  isIconOnly = false,
  fullWidth = false,
}: Pick<ButtonProps, "color" | "variant" | "size" | "radius" | "isIconOnly" | "fullWidth"> = {}): string {
  return cx(
    "relative inline-flex shrink-0 select-none items-center justify-center whitespace-nowrap font-medium",
    "transition-[background-color,color,opacity,transform,border-color] duration-150 data-pressed:scale-[0.97]",
    "data-disabled:pointer-events-none data-disabled:opacity-50 data-pending:cursor-wait",
    focusRingClass,
    kitColorClass[color],
    variantClass[variant],
    isIconOnly ? iconSizeClass[size] : sizeClass[size],
    radiusClass[radius],
    fullWidth && "w-full",
  );
}

export function Button({
  color,
  variant,
  size,
  radius,
  isIconOnly,
  isLoading = false,
  fullWidth,
  startContent,
  endContent,
  className,
  children,
  isDisabled,
  ...rest
}: ButtonProps) {
  return (
    <AriaButton
      {...rest}
      isDisabled={isDisabled}
      // Pending: presses are ignored and screen readers hear that it is busy; focus stays put.
      isPending={isLoading}
      className={cx(buttonClass({ color, variant, size, radius, isIconOnly, fullWidth }), className)}
    >
      {isLoading ? <Spinner size="sm" color="current" /> : startContent}
      {isLoading && isIconOnly ? null : children}
      {!isLoading && endContent}
    </AriaButton>
  );
}
