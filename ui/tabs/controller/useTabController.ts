// The tab controller bound to React: the tab store's tabs read as state, the controller's
// bookkeeping driven by the workspace, the project in view and the selection as they change,
// and the dialogs the tree and the header open.
import type { QueryClient, UseQueryResult } from "@tanstack/react-query";
import { useEffect, useMemo, useRef, useState, useSyncExternalStore } from "react";
import type { RecordId, WorkspaceTree } from "../../service";
import { WorkspaceCache } from "../../sync";
import {
  TabStore,
  isExampleTab,
  readProjectTabs,
  restoreProjectTabs,
  saveAllProjectTabs,
  saveProjectsTabs,
} from "../store";
import { projectInView, projectOfTab } from "./selectionRules";
import { createTabController, treeOfActiveWorkspace, type TabControllerCore } from "./tabController";

export type { ExampleRef, ExpandedMap } from "./tabController";

export const OPEN_AUTO_REQUEST_EVENT = "quvo-open-auto-request";

export interface TabControllerInput {
  activeId: RecordId | null;
  workspace: WorkspaceTree | null;
  queryClient: QueryClient;
  useExampleDetail: (
    requestId: RecordId | null | undefined,
    exampleId: RecordId | null | undefined,
    enabled?: boolean,
  ) => UseQueryResult<unknown>;
  onWorkspaceChange?: () => void;
  setEnvironmentsTabActive?: (active: boolean) => void;
}

export function useTabController(input: TabControllerInput) {
  const { activeId, workspace, useExampleDetail } = input;
  const callbacks = useRef(input);
  callbacks.current = input;

  const controllerRef = useRef<TabControllerCore | null>(null);
  controllerRef.current ??= createTabController({
    tabs: TabStore.getState,
    stored: {
      read: readProjectTabs,
      restore: restoreProjectTabs,
      saveAll: saveAllProjectTabs,
      saveProjects: saveProjectsTabs,
    },
    upsertExample: (workspaceId, requestId, example) =>
      WorkspaceCache.upsertExample(callbacks.current.queryClient, workspaceId, requestId, example),
    onWorkspaceChange: () => callbacks.current.onWorkspaceChange?.(),
    leaveEnvironments: () => callbacks.current.setEnvironmentsTabActive?.(false),
  });
  const controller = controllerRef.current;
  controller.configure({ activeId, workspace });
  const { selection, expanded, pendingCloseTab, tabsProject } = useSyncExternalStore(
    controller.subscribe,
    controller.getState,
  );

  const tabs = TabStore((s) => s.tabs);
  const activeTabId = TabStore((s) => s.activeTabId);
  const owner = TabStore((s) => s.owner);

  const [importOpen, setImportOpen] = useState(false);
  const [exportDoneOpen, setExportDoneOpen] = useState(false);
  const [exportDonePath, setExportDonePath] = useState<string | null>(null);
  const [exportDoneProjectName, setExportDoneProjectName] = useState<string | null>(null);
  const [autoRequestOpen, setAutoRequestOpen] = useState(false);

  const activeTab = useMemo(() => tabs.find((t) => t.id === activeTabId), [tabs, activeTabId]);
  const currentProjectIdForEnvironments = projectInView(workspace, selection, activeTab);
  const activeTabForCurrentProject = useMemo(() => {
    if (!activeTab) return null;
    const own = projectOfTab(workspace, activeTab);
    return currentProjectIdForEnvironments != null && own != null && own !== currentProjectIdForEnvironments
      ? null
      : activeTab;
  }, [activeTab, workspace, currentProjectIdForEnvironments]);
  const editorRequest = activeTabForCurrentProject?.request ?? null;
  const exampleDetailQuery = useExampleDetail(
    activeTab?.requestId,
    activeTab?.exampleId,
    activeTab ? isExampleTab(activeTab) : false,
  );
  const treeOfActive = treeOfActiveWorkspace(workspace, activeId);

  // In this order: the workspace (and its member), then the project's tabs, then their storing.
  useEffect(() => controller.followWorkspace(), [activeId, owner, treeOfActive, controller]);
  useEffect(
    () => controller.showProject(currentProjectIdForEnvironments),
    [treeOfActive, activeId, owner, currentProjectIdForEnvironments, controller],
  );
  // The store itself is read: a project's tabs restored in this same commit are not yet those of this render.
  useEffect(
    () => controller.storeTabs(currentProjectIdForEnvironments),
    [tabs, activeTabId, currentProjectIdForEnvironments, treeOfActive, activeId, controller],
  );
  useEffect(() => controller.dropMissingSelection(), [treeOfActive, selection, controller]);
  const selectedRequestId = selection?.kind === "request" ? selection.requestId : null;
  useEffect(
    () => controller.openSelectedRequest(currentProjectIdForEnvironments),
    [selectedRequestId, treeOfActive, currentProjectIdForEnvironments, controller],
  );

  const detail = exampleDetailQuery.data;
  const activeTabRef = useRef(activeTab);
  activeTabRef.current = activeTab;
  // Keyed on the tab's ids and the data only: the effect must not run again for its own writes.
  useEffect(
    () => controller.takeExampleDetail(activeTabRef.current, detail),
    [detail, activeTab?.id, activeTab?.requestId, activeTab?.exampleId, activeTab?.isDirty, controller],
  );

  useEffect(() => {
    const open = () => setAutoRequestOpen(true);
    window.addEventListener(OPEN_AUTO_REQUEST_EVENT, open);
    return () => window.removeEventListener(OPEN_AUTO_REQUEST_EVENT, open);
  }, []);

  const operations = TabStore.getState();
  return {
    selection,
    setSelection: controller.setSelection,
    selectionKindRef: controller.selectionKindRef,
    expanded,
    setExpanded: controller.setExpanded,
    tabs,
    activeTabId,
    activeTab,
    activeTabForCurrentProject,
    editorRequest,
    exampleDetailQuery,
    currentProjectIdForEnvironments,
    tabsProjectId: currentProjectIdForEnvironments ?? tabsProject,
    importOpen,
    setImportOpen,
    exportDoneOpen,
    setExportDoneOpen,
    exportDonePath,
    setExportDonePath,
    exportDoneProjectName,
    setExportDoneProjectName,
    pendingCloseTab,
    pendingCloseTabRef: controller.pendingCloseTabRef,
    setPendingCloseTab: controller.setPendingCloseTab,
    autoRequestOpen,
    setAutoRequestOpen,
    onToggle: controller.toggle,
    onSelectProject: controller.selectProject,
    onSelectFolder: controller.selectFolder,
    onSelectRequest: controller.selectRequest,
    onSelectExample: controller.openExample,
    onOpenExample: controller.openExample,
    handleTabSelect: controller.selectTab,
    handleCloseTabRequest: controller.requestCloseTab,
    performCloseTab: controller.performCloseTab,
    discardAndCloseTab: controller.discardAndCloseTab,
    addTab: operations.addTab,
    closeTab: operations.closeTab,
    getTabByRequestId: operations.getTabByRequestId,
    replaceTabs: operations.replaceTabs,
    replaceTabRequest: operations.replaceTabRequest,
    setTabSaved: operations.setTabSaved,
    updateTabRequest: operations.updateTabRequest,
    setTabEditorSubTab: operations.setTabEditorSubTab,
  };
}

export type TabController = ReturnType<typeof useTabController>;
