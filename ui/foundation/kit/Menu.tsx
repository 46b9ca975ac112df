import type { ReactNode } from "react";
import { Check } from "lucide-react";
import {
  Menu as AriaMenu,
  MenuItem as AriaMenuItem,
  MenuSection as AriaMenuSection,
  MenuTrigger as AriaMenuTrigger,
  Header,
  Separator,
  type MenuItemProps as AriaMenuItemProps,
  type MenuProps as AriaMenuProps,
  type PopoverProps,
} from "react-aria-components";
import { cx } from "./cx";
import { optionRowClass } from "./ListBox";
import { PopoverSurface } from "./Popover";

export interface MenuTriggerProps {
  /** The pressable element that opens the menu (a kit Button). */
  trigger: ReactNode;
  /** A Menu. */
  children: ReactNode;
  placement?: PopoverProps["placement"];
  isOpen?: boolean;
  onOpenChange?: (isOpen: boolean) => void;
}

/** A button that opens a menu of actions or choices. */
export function MenuTrigger({ trigger, children, placement = "bottom start", isOpen, onOpenChange }: MenuTriggerProps) {
  return (
    <AriaMenuTrigger isOpen={isOpen} onOpenChange={onOpenChange}>
      {trigger}
      <PopoverSurface slot="menu" placement={placement} className="shadow-lg">
        {children}
      </PopoverSurface>
    </AriaMenuTrigger>
  );
}

export function Menu<T extends object>({
  className,
  ...rest
}: Omit<AriaMenuProps<T>, "className"> & { className?: string }) {
  return (
    <AriaMenu
      {...rest}
      className={cx("group/menu max-h-[inherit] min-w-44 overflow-auto p-1 outline-none", className)}
    />
  );
}

export interface MenuItemProps extends Omit<AriaMenuItemProps, "className" | "children"> {
  children: ReactNode;
  startContent?: ReactNode;
  /** A shortcut hint shown at the right. */
  shortcut?: string;
  danger?: boolean;
  className?: string;
}

export function MenuItem({
  children,
  startContent,
  shortcut,
  danger = false,
  className,
  textValue,
  ...rest
}: MenuItemProps) {
  return (
    <AriaMenuItem
      {...rest}
      textValue={textValue ?? (typeof children === "string" ? children : undefined)}
      className={cx(
        optionRowClass,
        danger ? "text-danger data-focused:bg-danger/15 data-hovered:bg-danger/15" : "text-pm-text",
        className,
      )}
    >
      {({ isSelected, selectionMode }) => (
        <>
          {/* One icon column: once any item of the menu has an icon, the others keep its place. */}
          {startContent ? (
            <span data-menu-icon="" className="flex w-4 shrink-0 items-center justify-center">
              {startContent}
            </span>
          ) : (
            <span aria-hidden="true" className="hidden w-4 shrink-0 group-has-[[data-menu-icon]]/menu:block" />
          )}
          <span className="min-w-0 flex-1 truncate">{children}</span>
          {shortcut && <span className="shrink-0 text-[11px] text-pm-muted">{shortcut}</span>}
          {selectionMode !== "none" && (
            <Check size={14} className={cx("shrink-0 text-primary", !isSelected && "invisible")} />
          )}
        </>
      )}
    </AriaMenuItem>
  );
}

export function MenuSection({ title, children }: { title?: string; children: ReactNode }) {
  return (
    <AriaMenuSection>
      {title && (
        <Header className="px-2 pb-1 pt-2 text-[11px] font-semibold uppercase tracking-wide text-pm-muted">
          {title}
        </Header>
      )}
      {children}
    </AriaMenuSection>
  );
}

export function MenuSeparator() {
  return <Separator className="mx-1 my-1 h-px bg-pm-border" />;
}
