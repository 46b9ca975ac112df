import type { OpenTab } from "../store";

/** The tabs the bar shows: not hidden, and of the given project (or of none) when one is given. */
export function visibleTabs(tabs: OpenTab[], projectId: number | null): OpenTab[] {
  return tabs.filter(
    (t) =>
      t.isHidden !== true && (projectId == null || t.projectId == null || Number(t.projectId) === Number(projectId)),
  );
}

/** For an example tab the method of its example, else the draft's, else GET. */
export function tabMethod(tab: OpenTab): string {
  if (tab.exampleId != null) {
    const example = tab.sourceExamples?.find((e) => Number(e.id) === Number(tab.exampleId));
    if (typeof example?.method === "string" && example.method) return example.method.toUpperCase();
  }
  return tab.request?.method ?? "GET";
}

export type TabMenuKey = "close" | "close-others" | "close-all" | "next";

export function tabMenuItems(index: number, count: number): { key: TabMenuKey; label: string; danger?: boolean }[] {
  const items: { key: TabMenuKey; label: string; danger?: boolean }[] = [
    { key: "close", label: "Close", danger: true },
  ];
  if (count > 1)
    items.push(
      { key: "close-others", label: "Close others", danger: true },
      { key: "close-all", label: "Close all", danger: true },
    );
  if (index < count - 1) items.push({ key: "next", label: "Next tab" });
  return items;
}
