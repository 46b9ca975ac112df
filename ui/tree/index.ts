// The workspace tree's public entry: lookups by id, the keys of tree items, pending deletes and
// the drop rules. All pure.
export { parsePositiveId, treeItemKey } from "./selection";
export type { ExpansionKey, FolderParent, TreeItemKey, TreeNode, TreeSelection } from "./selection";
export {
  expansionKeysFor,
  findFolderInTree,
  findFolderParent,
  findProjectIdOfFolder,
  findProjectInTree,
  findRequestInTree,
  idsUnderFolder,
  idsUnderProject,
  isFolderDescendant,
} from "./lookups";
export type { IdsUnder } from "./lookups";
export { deleteDialogMessage, deleteDialogTitle, deleteIntentForNode, deleteIntentForSelection } from "./deleteIntent";
export type { TreeDeleteIntent } from "./deleteIntent";
export { canDropOn, isReorderDrop } from "./dropRules";
export { createdRequestId } from "./createdRequest";
export type { DragItem, DropTarget } from "./dropRules";
export {
  clipboardItemForFolder,
  clipboardItemForRequest,
  getClipboardItem,
  hasClipboardItem,
  pasteClipboardItem,
  setClipboardItem,
  subscribeClipboard,
  PASTE_REQUEST_NEEDS_FOLDER,
} from "./treeClipboard";
export type { ClipboardItem, PasteOperations, PasteTarget } from "./treeClipboard";
export { namePromptConfig } from "./namePrompt";
export type { NamePromptConfig, NamePromptTarget } from "./namePrompt";
export { projectExportFileName } from "./exportName";
export { TREE_DROP_ATTRIBUTE, parseTreeDropKey, treeDropKey } from "./dropKey";
export type { TreeDropKey } from "./dropKey";
export { treeMenuEntries } from "./treeMenu";
export type { TreeAction, TreeMenuEntry } from "./treeMenu";
export { filterWorkspaceTree, isSearching, projectColor, treeRows } from "./treeRows";
export type { TreeRow } from "./treeRows";
export { isNavigableRow, rowExpansionKey, treeKeyOutcome } from "./treeNavigation";
export type { TreeKeyOutcome } from "./treeNavigation";
