import type { ReactNode } from "react";
import { ChevronDown } from "lucide-react";
import {
  Button as AriaButton,
  ComboBox,
  FieldError,
  Input,
  ListBox,
  Select as AriaSelect,
  SelectValue,
  type ComboBoxProps,
  type Key,
  type SelectProps as AriaSelectProps,
} from "react-aria-components";
import { cx } from "./cx";
import { FieldDescription, FieldLabel } from "./Field";
import { focusRingClass } from "./Button";
import { PopoverSurface } from "./Popover";

export interface SelectProps<T extends object> extends Omit<AriaSelectProps<T>, "className" | "children"> {
  label?: ReactNode;
  description?: ReactNode;
  errorMessage?: ReactNode;
  items?: Iterable<T>;
  /** ListBoxItem elements, or a function rendering one per item. */
  children: ReactNode | ((item: T) => ReactNode);
  size?: "sm" | "md" | "lg";
  className?: string;
  triggerClassName?: string;
}

const triggerSize = { sm: "h-8 px-2.5 text-xs", md: "h-10 px-3 text-sm", lg: "h-12 px-3.5 text-base" } as const;

export const triggerClass = cx(
  "flex w-full items-center justify-between gap-2 border border-pm-border bg-pm-input text-left text-pm-text transition-colors",
  "data-hovered:bg-pm-input-2 data-disabled:opacity-50",
  focusRingClass,
);

/** A single choice from a list that opens under its trigger. */
export function Select<T extends object>({
  label,
  description,
  errorMessage,
  items,
  children,
  size = "md",
  className,
  triggerClassName,
  ...rest
}: SelectProps<T>) {
  return (
    <AriaSelect {...rest} className={cx("group flex w-full flex-col gap-1.5", className)}>
      <FieldLabel>{label}</FieldLabel>
      <AriaButton data-slot="trigger" className={cx(triggerClass, triggerSize[size], triggerClassName)}>
        <SelectValue className="truncate data-placeholder:text-pm-dim" />
        <ChevronDown size={16} className="shrink-0 text-pm-muted" />
      </AriaButton>
      <FieldDescription>{description}</FieldDescription>
      <FieldError className="text-xs text-danger">{errorMessage}</FieldError>
      <PopoverSurface slot="listbox" placement="bottom start">
        <ListBox items={items} className="max-h-72 overflow-auto p-1 outline-none">
          {children}
        </ListBox>
      </PopoverSurface>
    </AriaSelect>
  );
}

export interface SearchableSelectProps<T extends object> extends Omit<ComboBoxProps<T>, "className" | "children"> {
  label?: ReactNode;
  description?: ReactNode;
  placeholder?: string;
  items?: Iterable<T>;
  children: ReactNode | ((item: T) => ReactNode);
  size?: "sm" | "md" | "lg";
  className?: string;
  /** Shown when the typed text matches nothing. */
  emptyText?: string;
}

/** A choice from a long list, narrowed by typing (time zones, workspaces). */
export function SearchableSelect<T extends object>({
  label,
  description,
  placeholder,
  items,
  children,
  size = "md",
  className,
  emptyText = "No matches",
  ...rest
}: SearchableSelectProps<T>) {
  return (
    <ComboBox
      {...rest}
      menuTrigger={rest.menuTrigger ?? "focus"}
      className={cx("group flex w-full flex-col gap-1.5", className)}
    >
      <FieldLabel>{label}</FieldLabel>
      <div
        data-slot="input-wrapper"
        className={cx("flex w-full items-center gap-1 rounded-md border border-pm-border", triggerSize[size])}
      >
        <Input
          placeholder={placeholder}
          className="h-full min-w-0 flex-1 bg-transparent text-pm-text outline-none placeholder:text-pm-dim"
        />
        <AriaButton className="flex h-6 w-6 items-center justify-center rounded text-pm-muted outline-none">
          <ChevronDown size={16} />
        </AriaButton>
      </div>
      <FieldDescription>{description}</FieldDescription>
      <PopoverSurface slot="listbox" placement="bottom start">
        <ListBox
          items={items}
          renderEmptyState={() => <div className="px-2 py-1.5 text-[13px] text-pm-muted">{emptyText}</div>}
          className="max-h-72 overflow-auto p-1 outline-none"
        >
          {children}
        </ListBox>
      </PopoverSurface>
    </ComboBox>
  );
}

export type { Key };
