// The workspace window's one set of values and actions: the active workspace's data, the tabs,
// the environments, send and save, the tree actions and the body, composed in that order. The
// calls between the hooks and the names returned are the workspace controller's.
import { useMemo, useRef } from "react";
import { useEnvironmentState } from "../../environments";
import { requestEditorTabHelpers } from "../../request";
import { useWorkspaceData } from "../../sync";
import { useTreeActions } from "../../sidebar";
import { registerTabRefreshHelpers, useSendAndSave, useTabController, useTabSync } from "../../tabs";
import { activeExampleFor } from "./activeExample";
import { saveCallsFor } from "./saveCalls";
import { useWorkspaceBody } from "./useWorkspaceBody";
import { createHookLinks, workspaceBodyInput, workspaceWindowValues, type HookLinks } from "./workspaceController";

// Refreshing a tab from the service carries its file paths and drops its undo histories with
// the request editor's own helpers.
registerTabRefreshHelpers(requestEditorTabHelpers);

export interface WorkspaceControllerOptions {
  isBootstrapping?: boolean;
}

export function useWorkspaceController({ isBootstrapping = false }: WorkspaceControllerOptions = {}) {
  const data = useWorkspaceData();
  const linksRef = useRef<HookLinks | null>(null);
  linksRef.current ??= createHookLinks();
  const links = linksRef.current;

  const tabs = useTabController({
    activeId: data.activeId,
    workspace: data.workspace,
    queryClient: data.queryClient,
    useExampleDetail: data.useExampleDetail,
    onWorkspaceChange: links.onWorkspaceChange,
    setEnvironmentsTabActive: links.setEnvironmentsTabActive,
  });
  useTabSync(data.activeId, data.workspace, data.dataUpdatedAt);

  const env = useEnvironmentState(
    data.activeId,
    data.workspace,
    data.workspaceIdMatches,
    data.dataUpdatedAt,
    tabs.currentProjectIdForEnvironments,
  );

  const activeExample = useMemo(
    () => activeExampleFor(tabs.activeTab, tabs.exampleDetailQuery.data, data.workspace),
    [tabs.activeTab, tabs.exampleDetailQuery.data, data.workspace],
  );

  const { updateRequestM, createRequestM, updateExampleM } = data;
  const saveCalls = useMemo(
    () => saveCallsFor({ updateRequestM, createRequestM, updateExampleM }),
    [updateRequestM, createRequestM, updateExampleM],
  );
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
    setNamePromptTarget: links.openExampleNamePrompt,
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

  // The later hooks' answers, for the calls the earlier ones make after rendering.
  links.bind({ env, send, tabs, tree });

  const hooks = { data, tabs, env, send, tree, activeExample };
  const { renderBody } = useWorkspaceBody(workspaceBodyInput(hooks));
  return workspaceWindowValues(hooks, isBootstrapping, renderBody);
}

export type WorkspaceController = ReturnType<typeof useWorkspaceController>;
