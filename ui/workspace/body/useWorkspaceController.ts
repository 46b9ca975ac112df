// The workspace window's one set of values and actions: the active workspace's data, the tabs,
// the environments, send and save, the tree actions and the body, composed in that order. The
// names it returns are what the layout, the header and the dialogs read. The hooks need each
// other both ways (the tabs reset the environments and the send state when the workspace
// changes, the send opens the tree actions' name prompt), so those calls go through refs to the
// hook that comes later.
import { useMemo, useRef } from "react";
import { useEnvironmentState, type EnvironmentState } from "../../environments";
import { requestEditorTabHelpers } from "../../request";
import { useWorkspaceData } from "../../sync";
import { useTreeActions } from "../../sidebar";
import { registerTabRefreshHelpers, useSendAndSave, useTabController, useTabSync, type ExampleNamePromptTarget } from "../../tabs";
import { activeExampleFor } from "./activeExample";
import { saveCallsFor } from "./saveCalls";
import { useWorkspaceBody } from "./useWorkspaceBody";

// Refreshing a tab from the service carries its file paths and drops its undo histories with
// the request editor's own helpers.
registerTabRefreshHelpers(requestEditorTabHelpers);

export interface WorkspaceControllerOptions {
  isBootstrapping?: boolean;
}

export function useWorkspaceController({ isBootstrapping = false }: WorkspaceControllerOptions = {}) {
  const data = useWorkspaceData();
  const later = useRef<{ env?: EnvironmentState; resetSendState?: () => void; openExampleNamePrompt?: (target: ExampleNamePromptTarget) => void }>({});

  const tabs = useTabController({
    activeId: data.activeId,
    workspace: data.workspace,
    queryClient: data.queryClient,
    useExampleDetail: data.useExampleDetail,
    onWorkspaceChange: () => {
      later.current.env?.resetEnvironmentsState();
      later.current.resetSendState?.();
    },
    setEnvironmentsTabActive: (active) => later.current.env?.setEnvironmentsTabActive(active),
  });
  useTabSync(data.activeId, data.workspace, data.dataUpdatedAt);

  const env = useEnvironmentState(data.activeId, data.workspace, data.workspaceIdMatches, data.dataUpdatedAt, tabs.currentProjectIdForEnvironments);

  const activeExample = useMemo(() => activeExampleFor(tabs.activeTab, tabs.exampleDetailQuery.data, data.workspace), [tabs.activeTab, tabs.exampleDetailQuery.data, data.workspace]);

  const { updateRequestM, createRequestM, updateExampleM } = data;
  const saveCalls = useMemo(() => saveCallsFor({ updateRequestM, createRequestM, updateExampleM }), [updateRequestM, createRequestM, updateExampleM]);
  const send = useSendAndSave({
    activeId: data.activeId,
    workspace: data.workspace,
    queryClient: data.queryClient,
    activeTab: tabs.activeTab,
    activeTabId: tabs.activeTabId,
    activeTabForCurrentProject: tabs.activeTabForCurrentProject,
    editorRequest: tabs.editorRequest,
    activeExample,
    selectionKindRef: tabs.selectionKindRef,
    setSelection: tabs.setSelection,
    setNamePromptTarget: (target) => later.current.openExampleNamePrompt?.(target),
    envs: env.envs,
    environmentsOpen: env.environmentsOpen,
    environmentsTabActive: env.environmentsTabActive,
    envSaveShortcutRef: env.envSaveShortcutRef,
    ...saveCalls,
    setTabSaved: tabs.setTabSaved,
    updateTabRequest: tabs.updateTabRequest,
    tabs: tabs.tabs,
  });

  const tree = useTreeActions({
    activeId: data.activeId,
    workspace: data.workspace,
    queryClient: data.queryClient,
    selection: tabs.selection,
    setSelection: tabs.setSelection,
    setExpanded: tabs.setExpanded,
    activeTab: tabs.activeTab,
    replaceTabs: tabs.replaceTabs,
    addTab: tabs.addTab,
    closeTab: tabs.closeTab,
    setTabSaved: tabs.setTabSaved,
    restoreResponseState: send.restoreResponseState,
    onSelectRequest: tabs.onSelectRequest,
    setImportOpen: tabs.setImportOpen,
    setExportDoneOpen: tabs.setExportDoneOpen,
    setExportDonePath: tabs.setExportDonePath,
    setExportDoneProjectName: tabs.setExportDoneProjectName,
    createProject: data.createProject,
    createFolderM: data.createFolderM,
    createChildM: data.createChildM,
    createExampleM: data.createExampleM,
    createRequestM: data.createRequestM,
    updateProject: data.updateProject,
    updateFolderM: data.updateFolderM,
    updateChildM: data.updateChildM,
    updateRequestM: data.updateRequestM,
    updateExampleM: data.updateExampleM,
    deleteProject: data.deleteProject,
    deleteFolderM: data.deleteFolderM,
    deleteChildM: data.deleteChildM,
    deleteRequestM: data.deleteRequestM,
    deleteExampleM: data.deleteExampleM,
    duplicateFolderM: data.duplicateFolderM,
    duplicateChildFolderM: data.duplicateChildFolderM,
    duplicateRequestM: data.duplicateRequestM,
    duplicateExampleM: data.duplicateExampleM,
    exportProjectM: data.exportProjectM,
    reorderRequests: data.reorderRequests,
  });

  // The later hooks' answers, for the calls the earlier ones make after rendering. "Save as
  // Example" names the request; the name prompt also keeps the folder that holds it.
  const { activeTab } = tabs;
  const { setNamePromptTarget } = tree;
  later.current = {
    env,
    resetSendState: send.resetSendState,
    openExampleNamePrompt: (target) => {
      const folderId = activeTab?.requestId === target.requestId ? activeTab.folderId : undefined;
      if (folderId != null) setNamePromptTarget({ ...target, folderId });
    },
  };

  const { renderBody } = useWorkspaceBody({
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
  });

  const showUnavailableFullPage = data.activeId != null && data.isError && !data.isFetching;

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
    showUnavailableFullPage,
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

export type WorkspaceController = ReturnType<typeof useWorkspaceController>;
