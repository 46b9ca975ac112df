// What a tree change does to the open tabs: the tabs of deleted items close, the tabs of moved
// items follow them. Pure: the caller hands the result to the tab store.
import { mayFollow, selectionForTab, type OpenTab } from "../tabs";
import type { TreeSelection } from "../tree";

export interface TabsAfter {
  tabs: OpenTab[];
  activeTabId: string | null;
  /** The selection of the new active tab, when the active tab was closed. */
  selection?: TreeSelection;
}

/**
 * The tabs without those `closes` picks; a hidden request tab kept only for examples that are
 * gone closes too. When the active tab closed, the last remaining visible tab of its project
 * becomes active, or of any project when `anyProject` (its project is gone).
 */
export function closeTabsWhere(
  tabs: readonly OpenTab[],
  activeTabId: string | null,
  closes: (tab: OpenTab) => boolean,
  { anyProject = false }: { anyProject?: boolean } = {},
): TabsAfter {
  let kept = tabs.filter((tab) => !closes(tab));
  kept = kept.filter(
    (tab) =>
      !(
        tab.isHidden === true &&
        tab.exampleId == null &&
        tab.requestId != null &&
        !kept.some((t) => t.exampleId != null && Number(t.requestId) === Number(tab.requestId))
      ),
  );
  if (kept.length === tabs.length) return { tabs: [...tabs], activeTabId };
  if (kept.some((tab) => tab.id === activeTabId)) return { tabs: kept, activeTabId };
  const closed = tabs.find((tab) => tab.id === activeTabId);
  const visible = (tab: OpenTab) => tab.isHidden !== true;
  const next = kept.filter(closed && !anyProject ? mayFollow(closed) : visible).at(-1) ?? null;
  return { tabs: kept, activeTabId: next?.id ?? null, selection: selectionForTab(next) };
}

/** The tabs with `patch` applied to those `picks` chooses; the active tab stays. */
export function patchTabsWhere(
  tabs: readonly OpenTab[],
  picks: (tab: OpenTab) => boolean,
  patch: Partial<OpenTab>,
): OpenTab[] {
  return tabs.map((tab) => (picks(tab) ? { ...tab, ...patch } : tab));
}
