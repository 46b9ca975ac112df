// The tree selection and project in view as the open tabs see them. Pure.
import type { WorkspaceTree } from "../../service";
import { sameId } from "../../sync";
import {
  findFolderParent,
  findProjectIdOfFolder,
  findProjectInTree,
  findRequestInTree,
  type TreeSelection,
} from "../../tree";
import type { OpenTab } from "../store";

/** The selection that a tab stands for: its example or request when it knows its folder. */
export function selectionForTab(tab: OpenTab | undefined | null): TreeSelection {
  if (!tab || tab.requestId == null || tab.folderId == null) return null;
  if (tab.exampleId != null)
    return { kind: "example", exampleId: tab.exampleId, requestId: tab.requestId, folderId: tab.folderId };
  return { kind: "request", requestId: tab.requestId, folderId: tab.folderId };
}

/** The project in view: the selection's, else the active tab's folder's. */
export function projectInView(
  tree: WorkspaceTree | null,
  selection: TreeSelection,
  activeTab: OpenTab | undefined,
): number | null {
  if (!tree) return null;
  if (selection?.kind === "project") return Number(selection.projectId);
  if (selection) return findProjectIdOfFolder(tree, selection.folderId);
  return activeTab?.folderId != null ? findProjectIdOfFolder(tree, activeTab.folderId) : null;
}

/** The tab's own project, else its folder's. */
export function projectOfTab(tree: WorkspaceTree | null, tab: OpenTab): number | null {
  if (tab.projectId != null) return Number(tab.projectId);
  return tree && tab.folderId != null ? findProjectIdOfFolder(tree, tab.folderId) : null;
}

/** Whether the tree still holds what the selection points at. */
export function selectionExists(tree: WorkspaceTree, selection: TreeSelection): boolean {
  if (!selection) return true;
  switch (selection.kind) {
    case "project":
      return findProjectInTree(tree, selection.projectId) !== null;
    case "folder":
      return findFolderParent(tree, selection.folderId) !== null;
    case "request":
      return findRequestInTree(tree, selection.requestId) !== null;
    case "example":
      return (
        findRequestInTree(tree, selection.requestId)?.request.examples.some((e) => sameId(e.id, selection.exampleId)) ??
        false
      );
  }
}
