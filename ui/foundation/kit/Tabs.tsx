import type { ReactNode } from "react";
import {
  Tab as AriaTab,
  TabList as AriaTabList,
  TabPanel as AriaTabPanel,
  Tabs as AriaTabs,
  type TabListProps,
  type TabPanelProps,
  type TabProps,
  type TabsProps,
} from "react-aria-components";
import { cx } from "./cx";
import { focusRingClass } from "./Button";

export type TabsVariant = "underlined" | "solid";

export function Tabs({ className, ...rest }: Omit<TabsProps, "className"> & { className?: string }) {
  return <AriaTabs {...rest} className={cx("flex flex-col", className)} />;
}

export function TabList<T extends object>({
  variant = "underlined",
  className,
  ...rest
}: Omit<TabListProps<T>, "className"> & { variant?: TabsVariant; className?: string }) {
  return (
    <AriaTabList
      {...rest}
      data-variant={variant}
      className={cx(
        "group/tabs flex items-center",
        variant === "solid" ? "gap-1 rounded-lg bg-default-100 p-1" : "gap-1 border-b border-pm-border",
        className,
      )}
    />
  );
}

export function Tab({
  className,
  children,
  ...rest
}: Omit<TabProps, "className" | "children"> & { className?: string; children: ReactNode }) {
  return (
    <AriaTab
      {...rest}
      className={cx(
        "relative cursor-pointer select-none whitespace-nowrap px-3 py-2 text-[13px] font-medium text-pm-muted transition-colors",
        "data-hovered:text-pm-text data-selected:text-pm-text data-disabled:opacity-50",
        "group-data-[variant=underlined]/tabs:data-selected:after:absolute group-data-[variant=underlined]/tabs:data-selected:after:inset-x-2",
        "group-data-[variant=underlined]/tabs:data-selected:after:-bottom-px group-data-[variant=underlined]/tabs:data-selected:after:h-0.5",
        "group-data-[variant=underlined]/tabs:data-selected:after:rounded-t group-data-[variant=underlined]/tabs:data-selected:after:bg-primary",
        "group-data-[variant=solid]/tabs:rounded-md group-data-[variant=solid]/tabs:py-1.5 group-data-[variant=solid]/tabs:data-selected:bg-pm-panel",
        "group-data-[variant=solid]/tabs:data-selected:shadow-sm",
        focusRingClass,
        className,
      )}
    >
      {children}
    </AriaTab>
  );
}

export function TabPanel({ className, ...rest }: Omit<TabPanelProps, "className"> & { className?: string }) {
  return <AriaTabPanel {...rest} className={cx("outline-none", className)} />;
}
