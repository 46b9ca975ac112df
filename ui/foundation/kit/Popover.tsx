import type { ReactNode } from "react";
import {
  Dialog,
  DialogTrigger,
  OverlayArrow,
  Popover as AriaPopover,
  type PopoverProps as AriaPopoverProps,
} from "react-aria-components";
import { cx } from "./cx";

export interface PopoverSurfaceProps extends Omit<AriaPopoverProps, "className" | "children"> {
  className?: string;
  children: ReactNode;
  /** "popover" for popover dialogs, "menu" for menus and list boxes of triggers. */
  slot?: "popover" | "menu" | "listbox";
}

/** The floating surface of popovers, menus and selects. */
export function PopoverSurface({ className, children, slot = "popover", offset = 6, ...rest }: PopoverSurfaceProps) {
  return (
    <AriaPopover
      {...rest}
      offset={offset}
      data-slot={slot}
      className={cx(
        "min-w-(--trigger-width) overflow-auto text-pm-text outline-none",
        "data-entering:animate-[pm-kit-pop-in_120ms_ease-out] data-exiting:animate-[pm-kit-fade-in_100ms_ease-in_reverse]",
        className,
      )}
    >
      {children}
    </AriaPopover>
  );
}

export interface PopoverProps {
  /** The element that opens the popover: a kit Button or any pressable element. */
  trigger: ReactNode;
  children: ReactNode;
  placement?: AriaPopoverProps["placement"];
  /** Distance from the trigger in pixels. */
  offset?: number;
  isOpen?: boolean;
  onOpenChange?: (isOpen: boolean) => void;
  showArrow?: boolean;
  className?: string;
  "aria-label"?: string;
}

/** A non-modal dialog anchored to its trigger. */
export function Popover({
  trigger,
  children,
  placement = "bottom",
  offset,
  isOpen,
  onOpenChange,
  showArrow = false,
  className,
  ...aria
}: PopoverProps) {
  return (
    <DialogTrigger isOpen={isOpen} onOpenChange={onOpenChange}>
      {trigger}
      <PopoverSurface placement={placement} offset={offset} slot="popover" className="min-w-0">
        {showArrow && (
          <OverlayArrow>
            <svg width={12} height={12} viewBox="0 0 12 12" className="fill-pm-panel stroke-pm-border">
              <path d="M0 0 L6 6 L12 0" />
            </svg>
          </OverlayArrow>
        )}
        <Dialog
          aria-label={aria["aria-label"]}
          data-slot="popover-dialog"
          className={cx("p-3 text-sm outline-none", className)}
        >
          {children}
        </Dialog>
      </PopoverSurface>
    </DialogTrigger>
  );
}
