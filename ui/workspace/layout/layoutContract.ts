// What the workspace layout reads of the workspace controller, and the small rules of its
// dialogs that need no window.
import type { MutableRefObject, ReactNode } from "react";
import type { NavigateFunction } from "react-router";
import type { ExamplePayload, Environment } from "../../request";
import type { WorkspaceTree } from "../../service";
import type { MergedWorkspace } from "../../sync";
import type { ExpandedMap, OpenTab } from "../../tabs";
import type { WorkspaceSidebarProps } from "../../sidebar";
import type { FolderParent, NamePromptConfig, NamePromptTarget, TreeDeleteIntent, TreeSelection } from "../../tree";

/** A mutation as the layout uses it: awaited, and busy while it runs. */
export interface LayoutMutation<TBody> {
  mutateAsync: (body: TBody) => Promise<unknown>;
  isPending: boolean;
}

type Busy = { isPending: boolean };
type Sidebar = WorkspaceSidebarProps;

export interface WorkspaceLayoutProps {
  isBootstrapping: boolean;
  activeId: number | null;
  activeWorkspaceMeta: MergedWorkspace | null | undefined;
  workspace: WorkspaceTree | null | undefined;
  isWorkspaceDetailLoading: boolean;
  isError: boolean;
  isFetching: boolean;
  refetch: () => unknown;
  showUnavailableFullPage: boolean;
  renderBody: () => ReactNode;
  navigate: NavigateFunction;

  expanded: ExpandedMap;
  setExpanded: (update: ExpandedMap | ((current: ExpandedMap) => ExpandedMap)) => void;
  selection: TreeSelection;
  canReorderTree: boolean;
  isSavingFolder: Sidebar["isSavingFolderOrder"];
  canPasteTree: boolean;
  onToggle: Sidebar["onToggle"];
  onSelectProject: Sidebar["onSelectProject"];
  onSelectFolder: Sidebar["onSelectFolder"];
  onSelectRequest: Sidebar["onSelectRequest"];
  onOpenExample: Sidebar["onOpenExample"];
  handleAddProject: Sidebar["onAddProject"];
  handleAddRequest: (folderId: number) => unknown;
  handleRenameProject: Sidebar["onRenameProject"];
  handleRenameFolder: Sidebar["onRenameFolder"];
  handleRenameRequest: Sidebar["onRenameRequest"];
  handleRenameExample: Sidebar["onRenameExample"];
  handleDeleteProject: (projectId: number) => unknown;
  handleDeleteFolder: (folderId: number, parent: FolderParent) => unknown;
  handleDeleteRequest: (folderId: number, requestId: number) => unknown;
  handleDeleteExample: (ids: { folderId: number; requestId: number; exampleId: number }) => unknown;
  handleMoveTreeItem: Sidebar["onMoveTreeItem"];
  handleReorderRequests: Sidebar["onReorderRequests"];
  handleTreeAction: Sidebar["onTreeAction"];
  handleCopySelection: Sidebar["onCopySelection"];
  handlePasteSelection: Sidebar["onPasteSelection"];
  treeDeleteIntent: TreeDeleteIntent | null;
  setTreeDeleteIntent: (intent: TreeDeleteIntent | null) => void;
  namePromptTarget: NamePromptTarget | null;
  setNamePromptTarget: (target: NamePromptTarget | null) => void;
  namePromptConfig: NamePromptConfig | null;
  namePromptSubmitPending: boolean;

  envs: Environment[];
  allCurrentProjectEnvironments: Environment[];
  currentProjectIdForEnvironments: number | null;
  environmentsOpen: boolean;
  environmentsTabActive: boolean;
  envSaving: boolean;
  pendingCloseEnv: boolean;
  setPendingCloseEnv: (pending: boolean) => void;
  openEnvironmentsManager: () => void;
  requestCloseEnvironmentsManager: () => void;
  closeEnvironmentsManager: () => void;
  envSaveShortcutRef: MutableRefObject<(() => Promise<boolean>) | null>;
  envDiscardRef: MutableRefObject<(() => void) | null>;

  handleTabSelect: (tab: OpenTab) => void;
  handleCloseTabRequest: (tab: OpenTab) => void;
  pendingCloseTab: OpenTab | null;
  pendingCloseTabRef: MutableRefObject<OpenTab | null>;
  setPendingCloseTab: (tab: OpenTab | null) => void;
  handleSave: (tab: OpenTab) => Promise<boolean> | boolean;
  performCloseTab: (tab: OpenTab) => unknown;
  discardAndCloseTab: (tab: OpenTab) => unknown;

  importOpen: boolean;
  setImportOpen: (open: boolean) => void;
  exportDoneOpen: boolean;
  setExportDoneOpen: (open: boolean) => void;
  exportDonePath: string | null;
  setExportDonePath: (path: string | null) => void;
  exportDoneProjectName: string | null;
  setExportDoneProjectName: (name: string | null) => void;
  autoRequestOpen: boolean;
  setAutoRequestOpen: (open: boolean) => void;

  createProject: LayoutMutation<{ name: string; color: string }>;
  createFolderM: LayoutMutation<{ projectId: number; name: string }>;
  createChildM: LayoutMutation<{ folderId: number; name: string }>;
  createExampleM: LayoutMutation<{ requestId: number; payload: ExamplePayload & { name: string } }>;
  duplicateRequestM: LayoutMutation<{ folderId: number; requestId: number; body: { name: string; folder_id: number } }>;
  duplicateExampleM: LayoutMutation<{ requestId: number; exampleId: number; body: { name: string; request_id: number } }>;
  updateRequestM: Busy;
  createRequestM: Busy;
  updateExampleM: Busy;
}

/** One dialog instance per key, so a new target always starts with a fresh input. */
export function namePromptKey(target: NamePromptTarget): string {
  switch (target.kind) {
    case "project":
      return "np-project";
    case "folder":
      return `np-folder-${target.projectId}`;
    case "example":
      return `np-example-${target.requestId}`;
    case "duplicate-request":
      return `np-dup-req-${target.requestId}`;
    case "duplicate-example":
      return `np-dup-ex-${target.requestId}`;
    default:
      return `np-child-${target.folderId}`;
  }
}

export function unsavedTabText(tab: OpenTab | null): string {
  return tab?.exampleId != null ? "This example has unsaved changes. Save before closing?" : "This request has unsaved changes. Save before closing?";
}

/** The workspace's name for dialogs: the loaded tree's, else the list's, else none. */
export function workspaceNameOf(workspace: WorkspaceTree | null | undefined, meta: MergedWorkspace | null | undefined): string | undefined {
  const loaded = (workspace as { name?: unknown } | null | undefined)?.name;
  if (typeof loaded === "string" && loaded) return loaded;
  return meta?.name || undefined;
}
