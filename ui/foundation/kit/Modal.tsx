import type { ReactNode } from "react";
import { X } from "lucide-react";
import { Dialog, Heading, Modal as AriaModal, ModalOverlay } from "react-aria-components";
import { cx } from "./cx";
import { Button } from "./Button";

export type ModalSize = "none" | "xs" | "sm" | "md" | "lg" | "xl" | "2xl" | "3xl" | "4xl" | "5xl" | "full";

const sizeClass: Record<ModalSize, string> = {
  none: "",
  xs: "max-w-xs",
  sm: "max-w-sm",
  md: "max-w-md",
  lg: "max-w-lg",
  xl: "max-w-xl",
  "2xl": "max-w-2xl",
  "3xl": "max-w-3xl",
  "4xl": "max-w-4xl",
  "5xl": "max-w-5xl",
  full: "max-w-none h-full rounded-none",
};

export interface ModalProps {
  isOpen: boolean;
  /** Called with false when the user dismisses the dialog (never while busy). */
  onOpenChange?: (isOpen: boolean) => void;
  /** The width step; "none" leaves the width to className. */
  size?: ModalSize;
  /** While busy the dialog cannot be dismissed: Escape and backdrop clicks are ignored. */
  isBusy?: boolean;
  /** Escape and a click on the backdrop close the dialog (default true). */
  isDismissable?: boolean;
  hideCloseButton?: boolean;
  className?: string;
  /** The accessible name when no ModalHeader names the dialog. */
  "aria-label"?: string;
  role?: "dialog" | "alertdialog";
  children: ReactNode;
}

/** A centred modal dialog over a blurred backdrop darkened to 60 % black. */
export function Modal({
  isOpen,
  onOpenChange,
  size = "md",
  isBusy = false,
  isDismissable = true,
  hideCloseButton = false,
  className,
  role = "dialog",
  children,
  ...aria
}: ModalProps) {
  const canDismiss = isDismissable && !isBusy;
  const change = (open: boolean) => {
    if (!open && isBusy) return;
    onOpenChange?.(open);
  };
  return (
    <ModalOverlay
      isOpen={isOpen}
      onOpenChange={change}
      isDismissable={canDismiss}
      isKeyboardDismissDisabled={!canDismiss}
      data-slot="backdrop"
      className={cx(
        "fixed inset-0 z-50 flex items-center justify-center bg-black/60 p-4 backdrop-blur-md",
        "data-entering:animate-[pm-kit-fade-in_150ms_ease-out] data-exiting:animate-[pm-kit-fade-in_120ms_ease-in_reverse]",
      )}
    >
      <AriaModal
        data-slot="modal"
        className={cx(
          "relative flex max-h-[calc(100dvh-2rem)] w-full flex-col overflow-hidden rounded-xl border border-pm-border bg-pm-bg-2 text-pm-text shadow-2xl",
          "data-entering:animate-[pm-kit-pop-in_150ms_ease-out]",
          sizeClass[size],
          className,
        )}
      >
        <Dialog
          role={role}
          aria-label={aria["aria-label"]}
          className="flex max-h-full min-h-0 flex-1 flex-col outline-none"
        >
          {({ close }) => (
            <>
              {children}
              {!hideCloseButton && (
                <Button
                  isIconOnly
                  size="sm"
                  variant="light"
                  radius="full"
                  aria-label="Close"
                  isDisabled={isBusy}
                  onPress={close}
                  className="absolute right-2 top-2 text-pm-muted"
                >
                  <X size={16} />
                </Button>
              )}
            </>
          )}
        </Dialog>
      </AriaModal>
    </ModalOverlay>
  );
}

// Sections after the first draw the hairline between them.
const hairline = "border-t border-white/6 first:border-t-0";

export function ModalHeader({ children, className }: { children: ReactNode; className?: string }) {
  return (
    <div className={cx("flex flex-col gap-1 px-6 py-4", hairline, className)}>
      <Heading slot="title" className="text-[15px] font-semibold text-pm-text">
        {children}
      </Heading>
    </div>
  );
}

export function ModalBody({ children, className }: { children: ReactNode; className?: string }) {
  return (
    <div
      className={cx(
        "flex min-h-0 flex-1 flex-col gap-3 overflow-y-auto px-6 py-4 text-[13px] leading-relaxed text-pm-muted",
        hairline,
        className,
      )}
    >
      {children}
    </div>
  );
}

export function ModalFooter({ children, className }: { children: ReactNode; className?: string }) {
  return (
    <div className={cx("flex flex-row items-center justify-end gap-2 px-6 py-3", hairline, className)}>{children}</div>
  );
}
