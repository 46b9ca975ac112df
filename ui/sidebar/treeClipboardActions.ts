// Copy and paste of tree items through the tree clipboard: what a copy puts there, where a paste
// lands, and the service calls the paste makes.
import { currentAccentColor, toast } from "../foundation";
import {
  clipboardItemForFolder,
  clipboardItemForRequest,
  getClipboardItem,
  hasClipboardItem,
  pasteClipboardItem,
  setClipboardItem,
  type PasteTarget,
  type TreeNode,
  type TreeSelection,
} from "../tree";
import { failText, messageOf, type TreeEffects } from "./treeActionEffects";
import type { ReadTreeActionsDeps } from "./treeActionsDeps";

export function createTreeClipboardActions(read: ReadTreeActionsDeps, effects: TreeEffects) {
  const { refetchTree } = effects;

  const copyItem = (target: TreeSelection | TreeNode): boolean => {
    const { workspace } = read();
    if (!target || !workspace) return false;
    const kind = "kind" in target ? target.kind : target.type;
    if (kind === "project") {
      failText("Projects cannot be copied. Copy a folder or request instead.");
      return true;
    }
    const item =
      kind === "request" && "requestId" in target
        ? clipboardItemForRequest(workspace, target.requestId)
        : kind === "folder" && "folderId" in target
          ? clipboardItemForFolder(workspace, target.folderId)
          : null;
    if (!item) return false;
    setClipboardItem(item);
    toast.success(item.kind === "request" ? "Request copied" : "Folder copied");
    return true;
  };

  const handleCopySelection = () => copyItem(read().selection);

  /** Where a paste lands when nothing more precise was aimed at. */
  const fallbackPasteTarget = (): PasteTarget => {
    const { selection, activeTab } = read();
    if (selection?.kind === "folder") return { kind: "folder", folderId: selection.folderId };
    if (selection?.kind === "project") return { kind: "project", projectId: selection.projectId };
    if (selection) return { kind: "folder", folderId: selection.folderId };
    if (activeTab?.folderId != null) return { kind: "folder", folderId: activeTab.folderId };
    return { kind: "workspace" };
  };

  const pasteInto = async (target: PasteTarget | null) => {
    const deps = read();
    const item = getClipboardItem();
    const tree = deps.workspace;
    if (!item || !target || !tree || deps.activeId == null)
      return failText("Select a folder or project to paste into.");
    try {
      await pasteClipboardItem(item, target, tree, {
        duplicateRequest: ({ folderId, requestId, folder_id }) =>
          deps.duplicateRequestM.mutateAsync({ folderId, requestId, body: { folder_id } }),
        createProject: (body) => deps.createProject.mutateAsync(body),
        duplicateFolder: (args) => deps.duplicateFolderM.mutateAsync(args),
        duplicateChildFolder: (args) => deps.duplicateChildFolderM.mutateAsync(args),
        updateFolder: (args) => deps.updateFolderM.mutateAsync(args),
        updateChild: (args) => deps.updateChildM.mutateAsync(args),
        deleteProject: (projectId) => deps.deleteProject.mutateAsync(projectId),
        deleteFolder: (args) => deps.deleteFolderM.mutateAsync(args),
        deleteChild: (args) => deps.deleteChildM.mutateAsync(args),
        accentColor: currentAccentColor,
      });
    } catch (error) {
      // What the service holds after the paste took back its steps.
      refetchTree();
      return failText(messageOf(error));
    }
    refetchTree();
    toast.success("Pasted");
  };

  const handlePasteSelection = (): boolean => {
    if (!hasClipboardItem()) return false;
    void pasteInto(fallbackPasteTarget());
    return true;
  };

  const pasteTargetForNode = (node: TreeNode): PasteTarget | null => {
    switch (node.type) {
      case "folder":
        return { kind: "folder", folderId: node.folderId };
      case "project":
        return { kind: "project", projectId: node.projectId };
      case "request":
        return { kind: "folder", folderId: node.folderId };
      case "example":
        return null;
      case "workspace":
        return fallbackPasteTarget();
    }
  };

  /** The menu's paste on a node. */
  const pasteOnNode = (node: TreeNode) => pasteInto(pasteTargetForNode(node));

  return { copyItem, handleCopySelection, handlePasteSelection, pasteOnNode };
}
