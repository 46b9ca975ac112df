// The behaviour behind the sidebar tree and the workspace window's tree dialogs: create, rename,
// move, duplicate, delete, copy, paste and export, keeping the open tabs and the tree's
// selection in step with each change. A plain controller: it reads its dependencies (the shown
// tree, the selection, the tab operations, the mutations) afresh at every call through `read`,
// so it is made once and tested without React; `useTreeActions` binds it. Each family of
// actions is its own module; this one joins them and answers the tree's menu.
import type { WorkspaceTree } from "../service";
import { sameId } from "../sync";
import {
  deleteIntentForNode,
  findFolderInTree,
  findProjectInTree,
  findRequestInTree,
  treeItemKey,
  type TreeAction,
  type TreeNode,
  type TreeSelection,
} from "../tree";
import { createAddAndRenameActions } from "./addAndRenameActions";
import { createDeleteActions } from "./deleteActions";
import { createMoveActions } from "./moveActions";
import { createProjectExport } from "./projectExport";
import { createTreeEffects, failText } from "./treeActionEffects";
import type { ReadTreeActionsDeps } from "./treeActionsDeps";
import { createTreeClipboardActions } from "./treeClipboardActions";

export type { TreeActionsDeps, TreeActionsInput } from "./treeActionsDeps";

/** The window event that opens a row's inline name editor; detail {key: TreeItemKey}. */
export const TREE_RENAME_EVENT = "quvo-tree-rename";

/** The selection form of a non-workspace node. */
function nodeSelection(node: Exclude<TreeNode, { type: "workspace" }>): TreeSelection {
  switch (node.type) {
    case "project":
      return { kind: "project", projectId: node.projectId };
    case "folder":
      return { kind: "folder", folderId: node.folderId };
    case "request":
      return { kind: "request", requestId: node.requestId, folderId: node.folderId };
    case "example":
      return { kind: "example", exampleId: node.exampleId, requestId: node.requestId, folderId: node.folderId };
  }
}

export function createTreeActionsController(read: ReadTreeActionsDeps) {
  const effects = createTreeEffects(read);
  const { openExampleDialog, ...addAndRename } = createAddAndRenameActions(read, effects);
  const { handleAddProject, handleAddFolderToProject, handleAddChildFolder, handleAddRequest } = addAndRename;
  const deletes = createDeleteActions(read, effects);
  const moves = createMoveActions(read, effects);
  const { copyItem, pasteOnNode, ...clipboard } = createTreeClipboardActions(read, effects);
  const exportProject = createProjectExport(read);

  /** The menu's Duplicate: the name dialog for the copy of a request or an example. */
  const duplicate = (tree: WorkspaceTree, node: TreeNode) => {
    if (node.type === "request")
      return read().setNamePromptTarget({
        kind: "duplicate-request",
        folderId: node.folderId,
        requestId: node.requestId,
      });
    if (node.type === "example") {
      const example = findRequestInTree(tree, node.requestId)?.request.examples.find((e) =>
        sameId(e.id, node.exampleId),
      );
      if (example) {
        const name = typeof example.name === "string" ? example.name : "";
        read().setNamePromptTarget({
          kind: "duplicate-example",
          requestId: node.requestId,
          exampleId: node.exampleId,
          initialValue: `${name} (copy)`,
        });
      }
    }
  };

  const handleTreeAction = (action: TreeAction, node: TreeNode) => {
    const { workspace: tree, activeId } = read();
    if (!tree) return;
    switch (action) {
      case "copy":
        copyItem(node);
        return;
      case "paste":
        void pasteOnNode(node);
        return;
      case "rename": {
        const key = treeItemKey(node.type === "workspace" ? null : nodeSelection(node));
        if (key) window.dispatchEvent(new CustomEvent(TREE_RENAME_EVENT, { detail: { key } }));
        return;
      }
      case "import-collection":
        read().setImportOpen(true);
        return;
      case "export-project":
        if (node.type === "project" && activeId != null) void exportProject(node.projectId);
        return;
      case "new-project":
        handleAddProject();
        return;
      case "new-folder":
        if (node.type === "project") return handleAddFolderToProject(node.projectId);
        if (node.type === "folder") return handleAddChildFolder(node.folderId);
        if (node.type === "workspace") {
          const first = tree.projects[0];
          return first ? handleAddFolderToProject(Number(first.id)) : failText("Create a project first.");
        }
        return;
      case "new-request":
        if (node.type === "folder") return void handleAddRequest(node.folderId);
        if (node.type === "project") {
          const folder = findProjectInTree(tree, node.projectId)?.folders[0];
          return folder ? void handleAddRequest(Number(folder.id)) : failText("Add a folder to this project first.");
        }
        if (node.type === "workspace") {
          const folder = tree.projects[0]?.folders[0];
          return folder ? void handleAddRequest(Number(folder.id)) : failText("Create a project and folder first.");
        }
        return;
      case "new-example":
        if (node.type === "request") return openExampleDialog(node.requestId, true);
        if (node.type === "folder") {
          const first = findFolderInTree(tree, node.folderId)?.requests[0];
          return first ? openExampleDialog(Number(first.id), false) : failText("Add a request in this folder first.");
        }
        return;
      case "duplicate":
        return duplicate(tree, node);
      case "delete": {
        const intent = deleteIntentForNode(tree, node);
        if (intent) read().setTreeDeleteIntent(intent);
        return;
      }
    }
  };

  return { ...addAndRename, ...deletes, ...moves, handleTreeAction, ...clipboard };
}

export type TreeActionsController = ReturnType<typeof createTreeActionsController>;
