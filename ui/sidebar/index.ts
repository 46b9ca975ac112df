// The sidebar's public entry: the collection tree view and the tree actions behind it.
export { TREE_RENAME_EVENT, useTreeActions } from "./useTreeActions";
export type { TreeActions, TreeActionsInput } from "./useTreeActions";
export { WorkspaceSidebar } from "./WorkspaceSidebar";
export type { WorkspaceSidebarProps } from "./WorkspaceSidebar";
