// What the tree action families share: the shape of one change (a service call, then its
// effects and toast) and the effects on the cached tree, the expansion, the tabs and the
// selection that follow a change.
import { toast } from "../foundation";
import { apiErrorText, workspaceTreeKey, type WorkspaceTree } from "../service";
import { WorkspaceCache } from "../sync";
import { TabStore, type OpenTab } from "../tabs";
import { findProjectIdOfFolder, type ExpansionKey, type TreeSelection } from "../tree";
import { closeTabsWhere, patchTabsWhere } from "./tabEffects";
import type { ReadTreeActionsDeps } from "./treeActionsDeps";

export const fail = (error: unknown) => void toast.error(apiErrorText(error));
export const failText = (text: string) => void toast.error(text);
export const messageOf = (error: unknown) =>
  error instanceof Error && error.message ? error.message : apiErrorText(error);

/**
 * The shape every change shares: one service call; when it succeeds, its effects on the cache,
 * the tabs and the selection, then its toast; when it fails, the failure's toast and nothing else.
 */
export async function attempt(
  call: () => Promise<unknown>,
  success: string,
  effects: () => void = () => {},
  onError: (error: unknown) => void = fail,
): Promise<void> {
  try {
    await call();
  } catch (error) {
    onError(error);
    return;
  }
  effects();
  toast.success(success);
}

/** The project of a folder, as a tab's field: a tab moved with its request follows it there. */
export function projectOf(tree: WorkspaceTree, folderId: number): { projectId?: number } {
  const projectId = findProjectIdOfFolder(tree, folderId);
  return projectId != null ? { projectId } : {};
}

export function createTreeEffects(read: ReadTreeActionsDeps) {
  const expand = (...keys: ExpansionKey[]) =>
    read().setExpanded((map) => ({ ...map, ...Object.fromEntries(keys.map((k) => [k, true])) }));
  const refetchTree = () => {
    const { activeId, queryClient } = read();
    if (activeId != null) void queryClient.invalidateQueries({ queryKey: workspaceTreeKey(activeId) });
  };
  const cachedTree = () => {
    const { activeId, queryClient } = read();
    return activeId != null
      ? (queryClient.getQueryData<WorkspaceTree | null>(workspaceTreeKey(activeId)) ?? null)
      : null;
  };
  const updateTree = (update: (tree: WorkspaceTree) => WorkspaceTree) =>
    WorkspaceCache.updateWorkspaceTree(read().queryClient, read().activeId, update);

  /** Closes the tabs `closes` picks; when the active tab went, the selection follows the new one. */
  const closeTabs = (closes: (tab: OpenTab) => boolean, options?: { anyProject?: boolean }) => {
    const { tabs, activeTabId } = TabStore.getState();
    const after = closeTabsWhere(tabs, activeTabId, closes, options);
    if (after.tabs.length === tabs.length) return;
    read().replaceTabs(after.tabs, after.activeTabId);
    if (after.selection !== undefined) read().setSelection(after.selection);
  };
  /** Gives the tabs `picks` chooses the patch; the active tab stays. */
  const patchTabs = (picks: (tab: OpenTab) => boolean, patch: Partial<OpenTab>) => {
    const { tabs, activeTabId } = TabStore.getState();
    read().replaceTabs(patchTabsWhere(tabs, picks, patch), activeTabId);
  };
  /** Clears the selection when `names` says it names the item that went. */
  const clearSelectionIf = (names: (selection: NonNullable<TreeSelection>) => boolean) => {
    const { selection, setSelection } = read();
    if (selection && names(selection)) setSelection(null);
  };

  return { expand, refetchTree, cachedTree, updateTree, closeTabs, patchTabs, clearSelectionIf };
}

export type TreeEffects = ReturnType<typeof createTreeEffects>;
