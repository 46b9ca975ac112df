// Every open tab of a saved request or example brought in step with the workspace tree: deleted
// items close their tabs (unsaved edits or not), the others take the new version when clean.
import type { QueryClient } from "@tanstack/react-query";
import { exampleKey, type WorkspaceTree } from "../../service";
import { sameId } from "../../sync";
import { findProjectIdOfFolder, findRequestInTree } from "../../tree";
import { TabStore, isExampleTab, type OpenTab } from "../store";
import { tabRefreshHelpers } from "./refreshHelpers";
import { tabPatchFor } from "./tabPatch";

export interface TabSyncFilter {
  requestIds?: readonly number[];
  exampleIds?: readonly number[];
  fromSocket?: boolean;
  updateResponseBaseline?: boolean;
}

function passes(tab: OpenTab, filter: TabSyncFilter): boolean {
  if (filter.requestIds && !filter.requestIds.some((id) => sameId(id, tab.requestId))) return false;
  if (filter.exampleIds && !(isExampleTab(tab) && filter.exampleIds.some((id) => sameId(id, tab.exampleId))))
    return false;
  return true;
}

export function syncTabsFromWorkspace(
  tree: WorkspaceTree,
  filter: TabSyncFilter,
  queryClient: QueryClient,
  store = TabStore,
): void {
  const toClose: string[] = [];
  const changes = new Map<string, Partial<OpenTab>>();
  for (const tab of store.getState().tabs) {
    if (tab.requestId == null || !passes(tab, filter)) continue;
    const found = findRequestInTree(tree, tab.requestId);
    if (!found || (isExampleTab(tab) && !found.request.examples.some((e) => sameId(e.id, tab.exampleId)))) {
      toClose.push(tab.id);
      continue;
    }
    const cachedDetail = isExampleTab(tab)
      ? queryClient.getQueryData<Record<string, unknown>>(exampleKey(tab.requestId, tab.exampleId as number))
      : undefined;
    const projectId = findProjectIdOfFolder(tree, found.folderId);
    const change = tabPatchFor(tab, found.request, found.folderId, {
      fromSocket: filter.fromSocket,
      updateResponseBaseline: filter.updateResponseBaseline,
      cachedDetail,
      projectId,
    });
    if (change) changes.set(tab.id, change);
  }
  for (const id of toClose) store.getState().closeTab(id);
  if (changes.size === 0) return;
  store.setState((s) => ({ tabs: s.tabs.map((t) => (changes.has(t.id) ? { ...t, ...changes.get(t.id) } : t)) }));
  if (filter.fromSocket) {
    for (const [id, change] of changes) if (change.request) tabRefreshHelpers().dropHistories(`tab:${id}:`);
  }
}
