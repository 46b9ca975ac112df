// The workspace window's values apart from React: the links between its hooks, which need each
// other both ways (the tabs reset the environments and the send state when the workspace changes,
// the send opens the tree actions' name prompt), and the one set of names the body, the layout,
// the header and the dialogs read, drawn from the hooks' answers.
import type { EnvironmentState } from "../../environments";
import type { TreeActions } from "../../sidebar";
import type { WorkspaceData } from "../../sync";
import type { ExampleNamePromptTarget, OpenTab, SendAndSave, TabController } from "../../tabs";
import type { NamePromptTarget } from "../../tree";
import type { WorkspaceBodyInput } from "./WorkspaceBody";

/** What the hooks answered, once all have run. */
export interface WorkspaceHooks {
  data: WorkspaceData;
  tabs: TabController;
  env: EnvironmentState;
  send: SendAndSave;
  tree: TreeActions;
  activeExample: WorkspaceBodyInput["activeExample"];
}

/**
 * "Save as Example" names the request of the active tab; the prompt also keeps the folder that
 * holds it. For another request there is no folder to keep, so no prompt.
 */
export function exampleNamePrompt(
  target: ExampleNamePromptTarget,
  activeTab: OpenTab | null | undefined,
): Extract<NamePromptTarget, { kind: "example" }> | null {
  const folderId = activeTab?.requestId === target.requestId ? activeTab.folderId : undefined;
  return folderId != null ? { ...target, folderId } : null;
}

/** Calls an earlier hook makes after rendering, answered by the hooks that come later. */
export function createHookLinks() {
  let later: Pick<WorkspaceHooks, "env" | "send" | "tabs" | "tree"> | null = null;
  return {
    /** The later hooks' answers of this render. */
    bind: (hooks: Pick<WorkspaceHooks, "env" | "send" | "tabs" | "tree">) => void (later = hooks),
    onWorkspaceChange: () => {
      later?.env.resetEnvironmentsState();
      later?.send.resetSendState();
    },
    setEnvironmentsTabActive: (active: boolean) => later?.env.setEnvironmentsTabActive(active),
    openExampleNamePrompt: (target: ExampleNamePromptTarget) => {
      const prompt = later ? exampleNamePrompt(target, later.tabs.activeTab) : null;
      if (prompt) later?.tree.setNamePromptTarget(prompt);
    },
  };
}

export type HookLinks = ReturnType<typeof createHookLinks>;

export function workspaceBodyInput({ data, tabs, env, send, tree, activeExample }: WorkspaceHooks): WorkspaceBodyInput {
  return {
    activeId: data.activeId,
    workspace: data.workspace,
    isWorkspaceDetailLoading: data.isWorkspaceDetailLoading,
    resolvedTheme: data.resolvedTheme,
    environmentsOpen: env.environmentsOpen,
    environmentsTabActive: env.environmentsTabActive,
    environmentsPayload: env.environmentsPayload,
    environmentsRevision: env.environmentsRevision,
    currentProjectIdForEnvironments: tabs.currentProjectIdForEnvironments,
    currentProjectForEnvironments: env.currentProjectForEnvironments,
    isEnvironmentActive: env.isEnvironmentActive,
    registerEnvDiscard: env.registerEnvDiscard,
    registerEnvSaveShortcut: env.registerEnvSaveShortcut,
    handleToggleEnvironmentActive: env.handleToggleEnvironmentActive,
    setEnvDirty: env.setEnvDirty,
    setEnvSaving: env.setEnvSaving,
    openEnvironmentsManager: env.openEnvironmentsManager,
    selection: tabs.selection,
    activeTabForCurrentProject: tabs.activeTabForCurrentProject,
    editorRequest: tabs.editorRequest,
    activeTabId: tabs.activeTabId,
    activeExample,
    exampleDetailQuery: tabs.exampleDetailQuery,
    response: send.response,
    cancelled: send.cancelled,
    errorMessage: send.errorMessage,
    failedRequest: send.failedRequest,
    isCurrentTabSending: send.isCurrentTabSending,
    dirty: send.dirty,
    responsePlacement: send.responsePlacement,
    responsePanelConfig: send.responsePanelConfig,
    responsePanelSize: send.responsePanelSize,
    setResponsePanelSize: send.setResponsePanelSize,
    responseModelTabActive: send.responseModelTabActive,
    setResponseModelTabActive: send.setResponseModelTabActive,
    handleEditorChange: send.handleEditorChange,
    handleExampleResponseChange: send.handleExampleResponseChange,
    handleCancelSend: send.handleCancelSend,
    handleSave: send.handleSave,
    handleSend: send.handleSend,
    handleSaveAsExample: send.handleSaveAsExample,
    setTabEditorSubTab: tabs.setTabEditorSubTab,
    updateRequestM: data.updateRequestM,
    createRequestM: data.createRequestM,
    updateExampleM: data.updateExampleM,
    createExampleM: data.createExampleM,
    onSelectFolder: tabs.onSelectFolder,
    onSelectRequest: tabs.onSelectRequest,
    handleAddProject: tree.handleAddProject,
    handleAddFolderToProject: tree.handleAddFolderToProject,
    handleAddChildFolder: tree.handleAddChildFolder,
    handleAddRequest: tree.handleAddRequest,
  };
}

export function workspaceWindowValues(
  { data, tabs, env, send, tree }: WorkspaceHooks,
  isBootstrapping: boolean,
  renderBody: () => React.ReactNode,
) {
  return {
    isBootstrapping,
    renderBody,
    activeId: data.activeId,
    activeWorkspaceMeta: data.activeWorkspaceMeta,
    workspace: data.workspace,
    isWorkspaceDetailLoading: data.isWorkspaceDetailLoading,
    isError: data.isError,
    isFetching: data.isFetching,
    refetch: data.refetch,
    expanded: tabs.expanded,
    setExpanded: tabs.setExpanded,
    selection: tabs.selection,
    environmentsOpen: env.environmentsOpen,
    environmentsTabActive: env.environmentsTabActive,
    envDirty: env.envDirty,
    envSaving: env.envSaving,
    pendingCloseEnv: env.pendingCloseEnv,
    setPendingCloseEnv: env.setPendingCloseEnv,
    envs: env.envs,
    environmentsPayload: env.environmentsPayload,
    environmentsRevision: env.environmentsRevision,
    currentProjectIdForEnvironments: tabs.currentProjectIdForEnvironments,
    tabsProjectId: tabs.tabsProjectId,
    currentProjectForEnvironments: env.currentProjectForEnvironments,
    allCurrentProjectEnvironments: env.allCurrentProjectEnvironments,
    isEnvironmentActive: env.isEnvironmentActive,
    registerEnvSaveShortcut: env.registerEnvSaveShortcut,
    registerEnvDiscard: env.registerEnvDiscard,
    openEnvironmentsManager: env.openEnvironmentsManager,
    closeEnvironmentsManager: env.closeEnvironmentsManager,
    requestCloseEnvironmentsManager: env.requestCloseEnvironmentsManager,
    handleToggleEnvironmentActive: env.handleToggleEnvironmentActive,
    setEnvDirty: env.setEnvDirty,
    setEnvSaving: env.setEnvSaving,
    importOpen: tabs.importOpen,
    setImportOpen: tabs.setImportOpen,
    exportDoneOpen: tabs.exportDoneOpen,
    setExportDoneOpen: tabs.setExportDoneOpen,
    exportDonePath: tabs.exportDonePath,
    exportDoneProjectName: tabs.exportDoneProjectName,
    setExportDonePath: tabs.setExportDonePath,
    setExportDoneProjectName: tabs.setExportDoneProjectName,
    pendingCloseTab: tabs.pendingCloseTab,
    pendingCloseTabRef: tabs.pendingCloseTabRef,
    setPendingCloseTab: tabs.setPendingCloseTab,
    treeDeleteIntent: tree.treeDeleteIntent,
    setTreeDeleteIntent: tree.setTreeDeleteIntent,
    namePromptTarget: tree.namePromptTarget,
    setNamePromptTarget: tree.setNamePromptTarget,
    namePromptConfig: tree.namePromptConfig,
    namePromptSubmitPending: tree.namePromptSubmitPending,
    autoRequestOpen: tabs.autoRequestOpen,
    setAutoRequestOpen: tabs.setAutoRequestOpen,
    canReorderTree: data.canReorderTree,
    isSavingFolder: data.isSavingFolder,
    canPasteTree: tree.canPasteTree,
    showUnavailableFullPage: data.activeId != null && data.isError && !data.isFetching,
    handleTabSelect: tabs.handleTabSelect,
    handleCloseTabRequest: tabs.handleCloseTabRequest,
    onToggle: tabs.onToggle,
    onSelectProject: tabs.onSelectProject,
    onSelectFolder: tabs.onSelectFolder,
    onSelectRequest: tabs.onSelectRequest,
    onSelectExample: tabs.onSelectExample,
    onOpenExample: tabs.onOpenExample,
    handleAddProject: tree.handleAddProject,
    handleAddFolderToProject: tree.handleAddFolderToProject,
    handleAddChildFolder: tree.handleAddChildFolder,
    handleAddRequest: tree.handleAddRequest,
    handleRenameProject: tree.handleRenameProject,
    handleRenameFolder: tree.handleRenameFolder,
    handleRenameExample: tree.handleRenameExample,
    handleRenameRequest: tree.handleRenameRequest,
    handleDeleteExample: tree.handleDeleteExample,
    handleDeleteFolder: tree.handleDeleteFolder,
    handleDeleteProject: tree.handleDeleteProject,
    handleDeleteRequest: tree.handleDeleteRequest,
    handleMoveTreeItem: tree.handleMoveTreeItem,
    handleReorderRequests: tree.handleReorderRequests,
    handleTreeAction: tree.handleTreeAction,
    handleCopySelection: tree.handleCopySelection,
    handlePasteSelection: tree.handlePasteSelection,
    createProject: data.createProject,
    createFolderM: data.createFolderM,
    createChildM: data.createChildM,
    createExampleM: data.createExampleM,
    createRequestM: data.createRequestM,
    updateRequestM: data.updateRequestM,
    updateExampleM: data.updateExampleM,
    duplicateRequestM: data.duplicateRequestM,
    duplicateExampleM: data.duplicateExampleM,
    handleSave: send.handleSave,
    performCloseTab: tabs.performCloseTab,
    discardAndCloseTab: tabs.discardAndCloseTab,
    envDiscardRef: env.envDiscardRef,
    envSaveShortcutRef: env.envSaveShortcutRef,
    navigate: data.navigate,
  };
}
