import type { ReactNode } from "react";
import { Tooltip as AriaTooltip, TooltipTrigger, type TooltipProps as AriaTooltipProps } from "react-aria-components";
import { cx } from "./cx";

export interface TooltipProps {
  content: ReactNode;
  /** One focusable, pressable element (a kit Button). */
  children: ReactNode;
  placement?: AriaTooltipProps["placement"];
  delay?: number;
  isDisabled?: boolean;
  className?: string;
}

export function Tooltip({ content, children, placement = "top", delay = 500, isDisabled, className }: TooltipProps) {
  return (
    <TooltipTrigger delay={delay} closeDelay={0} isDisabled={isDisabled}>
      {children}
      <AriaTooltip
        placement={placement}
        offset={6}
        className={cx(
          "max-w-xs rounded-md border border-pm-border bg-pm-panel px-2 py-1 text-xs text-pm-text shadow-md",
          "data-entering:animate-[pm-kit-fade-in_100ms_ease-out]",
          className,
        )}
      >
        {content}
      </AriaTooltip>
    </TooltipTrigger>
  );
}
