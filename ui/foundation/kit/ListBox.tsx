import type { ReactNode } from "react";
import { Check } from "lucide-react";
import { ListBoxItem as AriaListBoxItem, type ListBoxItemProps as AriaListBoxItemProps } from "react-aria-components";
import { cx } from "./cx";

/** The row look shared by list boxes and menus (the text colour is the caller's). */
export const optionRowClass = cx(
  "flex cursor-default select-none items-center gap-2 rounded-md px-2 py-1.5 text-[13px] outline-none",
  "data-focused:bg-default-200/70 data-hovered:bg-default-200/70 data-disabled:opacity-50",
);

export interface ListBoxItemProps extends Omit<AriaListBoxItemProps, "className" | "children"> {
  children: ReactNode;
  description?: ReactNode;
  startContent?: ReactNode;
  className?: string;
}

export function ListBoxItem({ children, description, startContent, className, textValue, ...rest }: ListBoxItemProps) {
  return (
    <AriaListBoxItem
      {...rest}
      textValue={textValue ?? (typeof children === "string" ? children : undefined)}
      className={cx(optionRowClass, "text-pm-text", className)}
    >
      {({ isSelected }) => (
        <>
          {startContent}
          <span className="flex min-w-0 flex-1 flex-col">
            <span className="truncate">{children}</span>
            {description && <span className="truncate text-[11px] text-pm-muted">{description}</span>}
          </span>
          {isSelected && <Check size={14} className="shrink-0 text-primary" />}
        </>
      )}
    </AriaListBoxItem>
  );
}
