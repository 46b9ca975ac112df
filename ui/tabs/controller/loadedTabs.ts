// The store's content when a project comes into view. Pure.
import type { WorkspaceTree } from "../../service";
import type { OpenTab } from "../store";
import { projectOfTab } from "./selectionRules";

const sameItem = (a: OpenTab, b: OpenTab) =>
  a.requestId != null &&
  b.requestId != null &&
  Number(a.requestId) === Number(b.requestId) &&
  (a.exampleId == null) === (b.exampleId == null) &&
  (a.exampleId == null || Number(a.exampleId) === Number(b.exampleId));

export interface TabsState {
  tabs: OpenTab[];
  activeTabId: string | null;
}

/**
 * The store's tabs once `project` is in view. The tabs of other projects stay, drafts and all,
 * though the bar shows only this project's. A project seen before in this workspace (`restored`
 * null) keeps its tabs as they are. For one seen for the first time its stored tabs come back,
 * followed by its tabs that were opened before they were loaded (a request being created from
 * the tree, a request moved in from another project), so that none is lost; such a tab gives
 * way to a restored twin unless it holds unsaved changes.
 * The active tab: the store's, when it belongs to this project; else the one the project had
 * when it was left (`remembered`), or the stored one; else its last visible tab.
 */
export function tabsOnProjectView(
  tree: WorkspaceTree,
  project: number,
  open: TabsState,
  restored: TabsState | null,
  remembered: string | null = null,
): TabsState {
  const own = (tab: OpenTab) => projectOfTab(tree, tab) === project;
  let tabs = open.tabs;
  if (restored) {
    const early = open.tabs.filter(own);
    const kept = restored.tabs.filter((r) => !early.some((t) => t.isDirty && (t.id === r.id || sameItem(t, r))));
    const added = early.filter((t) => !kept.some((r) => r.id === t.id || sameItem(r, t)));
    tabs = [...open.tabs.filter((t) => !own(t)), ...kept, ...added];
  }
  const present = (id: string | null): id is string => id != null && tabs.some((t) => t.id === id && own(t));
  const openActive = open.tabs.find((t) => t.id === open.activeTabId);
  const twin =
    openActive && own(openActive) ? tabs.find((t) => t.id === openActive.id || sameItem(t, openActive)) : undefined;
  const active =
    twin?.id ??
    [remembered, restored?.activeTabId ?? null].find(present) ??
    tabs.filter((t) => own(t) && t.isHidden !== true).at(-1)?.id ??
    null;
  return { tabs, activeTabId: active };
}
