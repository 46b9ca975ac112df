// The store's content when a project's tabs are loaded. Pure.
import type { WorkspaceTree } from "../../service";
import type { OpenTab } from "../store";
import { projectOfTab } from "./selectionRules";

const sameItem = (a: OpenTab, b: OpenTab) =>
  a.requestId != null && b.requestId != null && Number(a.requestId) === Number(b.requestId) && (a.exampleId == null) === (b.exampleId == null) && (a.exampleId == null || Number(a.exampleId) === Number(b.exampleId));

/**
 * The restored tabs, followed by the tabs of this project that were opened before its tabs were
 * loaded (a request being created from another project's tree, say), so that they are not lost.
 * Such a tab that stands for an item already restored gives way to the restored one; an active
 * early tab stays active.
 */
export function withTabsOpenedEarly(
  tree: WorkspaceTree,
  project: number,
  restored: { tabs: OpenTab[]; activeTabId: string | null },
  open: readonly OpenTab[],
  activeTabId: string | null,
): { tabs: OpenTab[]; activeTabId: string | null } {
  let active = restored.activeTabId;
  const early: OpenTab[] = [];
  for (const tab of open) {
    if (projectOfTab(tree, tab) !== project) continue;
    const twin = restored.tabs.find((t) => t.id === tab.id || sameItem(t, tab));
    if (!twin) early.push(tab);
    if (tab.id === activeTabId) active = twin ? twin.id : tab.id;
  }
  return { tabs: [...restored.tabs, ...early], activeTabId: active };
}
