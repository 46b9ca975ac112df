import type { ReactNode } from "react";
import {
  Checkbox as AriaCheckbox,
  Switch as AriaSwitch,
  type CheckboxProps as AriaCheckboxProps,
  type SwitchProps as AriaSwitchProps,
} from "react-aria-components";
import { Check, Minus } from "lucide-react";
import { groupFocusRingClass } from "./Button";
import { cx } from "./cx";

export interface SwitchProps extends Omit<AriaSwitchProps, "className" | "children"> {
  children?: ReactNode;
  size?: "sm" | "md";
  className?: string;
}

/** An on/off toggle with its label at the right. */
export function Switch({ children, size = "md", className, ...rest }: SwitchProps) {
  const track = size === "sm" ? "h-5 w-9" : "h-6 w-11";
  const knob =
    size === "sm" ? "h-3.5 w-3.5 group-data-selected:translate-x-4" : "h-4.5 w-4.5 group-data-selected:translate-x-5";
  return (
    <AriaSwitch
      {...rest}
      className={cx(
        "group inline-flex cursor-pointer items-center gap-2.5 text-[13px] text-pm-text data-disabled:opacity-50",
        className,
      )}
    >
      <span
        data-slot="switch-track"
        className={cx(
          "relative inline-flex shrink-0 items-center rounded-full bg-default-300 px-[3px] transition-colors duration-150 group-data-selected:bg-primary",
          groupFocusRingClass,
          track,
        )}
      >
        <span className={cx("rounded-full bg-white shadow transition-transform duration-150", knob)} />
      </span>
      {children}
    </AriaSwitch>
  );
}

export interface CheckboxProps extends Omit<AriaCheckboxProps, "className" | "children"> {
  children?: ReactNode;
  className?: string;
}

export function Checkbox({ children, className, ...rest }: CheckboxProps) {
  return (
    <AriaCheckbox
      {...rest}
      className={cx(
        "group inline-flex cursor-pointer items-center gap-2 text-[13px] text-pm-text data-disabled:opacity-50",
        className,
      )}
    >
      {({ isSelected, isIndeterminate }) => (
        <>
          <span
            data-slot="checkbox"
            data-selected={isSelected || isIndeterminate ? "true" : undefined}
            // The style sheet draws the box's outline, so its focus ring is drawn as a shadow.
            className="flex h-4 w-4 shrink-0 items-center justify-center text-white ring-offset-2 ring-offset-pm-bg-2 group-data-focus-visible:ring-2 group-data-focus-visible:ring-focus"
          >
            {isIndeterminate ? (
              <Minus size={12} strokeWidth={3} />
            ) : isSelected ? (
              <Check size={12} strokeWidth={3} />
            ) : null}
          </span>
          {children}
        </>
      )}
    </AriaCheckbox>
  );
}
