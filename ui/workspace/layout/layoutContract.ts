// What the workspace layout reads of the workspace controller, and the small rules of its
// dialogs that need no window.
import type { WorkspaceTree } from "../../service";
import type { MergedWorkspace } from "../../sync";
import type { OpenTab } from "../../tabs";
import type { NamePromptTarget } from "../../tree";
import type { WorkspaceController } from "../body";

/** The controller's values and actions that the layout, its toolbar and its dialogs read. */
export type WorkspaceLayoutProps = Pick<
  WorkspaceController,
  | "isBootstrapping"
  | "activeId"
  | "activeWorkspaceMeta"
  | "workspace"
  | "isWorkspaceDetailLoading"
  | "isError"
  | "isFetching"
  | "refetch"
  | "showUnavailableFullPage"
  | "renderBody"
  | "navigate"
  | "expanded"
  | "setExpanded"
  | "selection"
  | "canReorderTree"
  | "isSavingFolder"
  | "canPasteTree"
  | "onToggle"
  | "onSelectProject"
  | "onSelectFolder"
  | "onSelectRequest"
  | "onOpenExample"
  | "handleAddProject"
  | "handleAddRequest"
  | "handleRenameProject"
  | "handleRenameFolder"
  | "handleRenameRequest"
  | "handleRenameExample"
  | "handleDeleteProject"
  | "handleDeleteFolder"
  | "handleDeleteRequest"
  | "handleDeleteExample"
  | "handleMoveTreeItem"
  | "handleReorderRequests"
  | "handleTreeAction"
  | "handleCopySelection"
  | "handlePasteSelection"
  | "treeDeleteIntent"
  | "setTreeDeleteIntent"
  | "namePromptTarget"
  | "setNamePromptTarget"
  | "namePromptConfig"
  | "namePromptSubmitPending"
  | "envs"
  | "allCurrentProjectEnvironments"
  | "currentProjectIdForEnvironments"
  | "tabsProjectId"
  | "environmentsOpen"
  | "environmentsTabActive"
  | "envSaving"
  | "pendingCloseEnv"
  | "setPendingCloseEnv"
  | "openEnvironmentsManager"
  | "requestCloseEnvironmentsManager"
  | "closeEnvironmentsManager"
  | "envSaveShortcutRef"
  | "envDiscardRef"
  | "handleTabSelect"
  | "handleCloseTabRequest"
  | "pendingCloseTab"
  | "pendingCloseTabRef"
  | "setPendingCloseTab"
  | "handleSave"
  | "performCloseTab"
  | "discardAndCloseTab"
  | "importOpen"
  | "setImportOpen"
  | "exportDoneOpen"
  | "setExportDoneOpen"
  | "exportDonePath"
  | "setExportDonePath"
  | "exportDoneProjectName"
  | "setExportDoneProjectName"
  | "autoRequestOpen"
  | "setAutoRequestOpen"
  | "createProject"
  | "createFolderM"
  | "createChildM"
  | "createExampleM"
  | "duplicateRequestM"
  | "duplicateExampleM"
  | "updateRequestM"
  | "createRequestM"
  | "updateExampleM"
>;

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
  return tab?.exampleId != null
    ? "This example has unsaved changes. Save before closing?"
    : "This request has unsaved changes. Save before closing?";
}

/** The workspace's name for dialogs: the loaded tree's, else the list's, else none. */
export function workspaceNameOf(
  workspace: WorkspaceTree | null | undefined,
  meta: MergedWorkspace | null | undefined,
): string | undefined {
  const loaded = (workspace as { name?: unknown } | null | undefined)?.name;
  if (typeof loaded === "string" && loaded) return loaded;
  return meta?.name || undefined;
}
