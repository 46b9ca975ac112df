// Ties the tree's selection to the open tabs: selecting a request or example opens or activates
// its tab, choosing a tab selects its item, tabs are saved per workspace and project and come back
// when the project is in view again, and a tab with unsaved changes closes only once the user
// has answered.
import type { QueryClient, UseQueryResult } from "@tanstack/react-query";
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { blankExampleDraft, draftFromExample, draftFromRequest, draftsEqual, exampleResponseBaseline } from "../../request";
import { normalizeExample, type Example, type RecordId, type WorkspaceTree } from "../../service";
import { WorkspaceCache, mergeExample, sameId } from "../../sync";
import { expansionKeysFor, findProjectIdOfFolder, findRequestInTree, type ExpansionKey, type TreeSelection } from "../../tree";
import { TabStore, isExampleTab, readProjectTabs, restoreProjectTabs, saveAllProjectTabs, saveProjectsTabs, type OpenTab } from "../store";
import { tabsOnProjectView } from "./loadedTabs";
import { projectInView, projectOfTab, selectionExists, selectionForTab } from "./selectionRules";

export const OPEN_AUTO_REQUEST_EVENT = "quvo-open-auto-request";

export type ExpandedMap = Partial<Record<ExpansionKey, boolean>>;

export interface ExampleRef {
  exampleId: number;
  requestId: number;
  folderId: number;
}

export interface TabControllerInput {
  activeId: RecordId | null;
  workspace: WorkspaceTree | null;
  queryClient: QueryClient;
  useExampleDetail: (requestId: RecordId | null | undefined, exampleId: RecordId | null | undefined, enabled?: boolean) => UseQueryResult<unknown>;
  onWorkspaceChange?: () => void;
  setEnvironmentsTabActive?: (active: boolean) => void;
}

const exampleTitle = (example: Example) => (typeof example.name === "string" && example.name ? example.name : `Example ${String(example.id)}`);

export function useTabController(input: TabControllerInput) {
  const { activeId, workspace, queryClient, useExampleDetail } = input;
  const callbacks = useRef(input);
  callbacks.current = input;
  const leaveEnvironments = useCallback(() => callbacks.current.setEnvironmentsTabActive?.(false), []);

  const tabs = TabStore((s) => s.tabs);
  const activeTabId = TabStore((s) => s.activeTabId);
  const store = TabStore.getState;

  const [selection, setSelectionState] = useState<TreeSelection>(null);
  const selectionKindRef = useRef<NonNullable<TreeSelection>["kind"] | null>(null);
  const setSelection = useCallback((next: TreeSelection) => {
    selectionKindRef.current = next?.kind ?? null;
    setSelectionState(next);
  }, []);
  const [expanded, setExpanded] = useState<ExpandedMap>({});
  const [pendingCloseTab, setPendingCloseTabState] = useState<OpenTab | null>(null);
  const pendingCloseTabRef = useRef<OpenTab | null>(null);
  const setPendingCloseTab = useCallback((tab: OpenTab | null) => {
    pendingCloseTabRef.current = tab;
    setPendingCloseTabState(tab);
  }, []);
  const [importOpen, setImportOpen] = useState(false);
  const [exportDoneOpen, setExportDoneOpen] = useState(false);
  const [exportDonePath, setExportDonePath] = useState<string | null>(null);
  const [exportDoneProjectName, setExportDoneProjectName] = useState<string | null>(null);
  const [autoRequestOpen, setAutoRequestOpen] = useState(false);

  // Bookkeeping: the workspace last seen (and its last tree, to save its tabs when it is left),
  // the project whose tabs are in view, the projects seen in this workspace with the active tab
  // each had when it was left (their tabs stay in the store), and whether tabs are loaded.
  const seenWorkspace = useRef<RecordId | null>(null);
  const seenTree = useRef<WorkspaceTree | null>(null);
  const loadedProject = useRef<number | null>(null);
  const seenProjects = useRef(new Map<number, string | null>());
  const tabsLoaded = useRef(false);
  // The project whose tabs the bar shows: the one in view, else the one last in view.
  const [tabsProject, setTabsProject] = useState<number | null>(null);

  const activeTab = useMemo(() => tabs.find((t) => t.id === activeTabId), [tabs, activeTabId]);
  const currentProjectIdForEnvironments = projectInView(workspace, selection, activeTab);
  const activeTabForCurrentProject = useMemo(() => {
    if (!activeTab) return null;
    const own = projectOfTab(workspace, activeTab);
    return currentProjectIdForEnvironments != null && own != null && own !== currentProjectIdForEnvironments ? null : activeTab;
  }, [activeTab, workspace, currentProjectIdForEnvironments]);
  const editorRequest = activeTabForCurrentProject?.request ?? null;
  const exampleDetailQuery = useExampleDetail(activeTab?.requestId, activeTab?.exampleId, activeTab ? isExampleTab(activeTab) : false);

  const treeOfActive = workspace && activeId != null && sameId(workspace.id, activeId) ? workspace : null;
  // The tree kept for saving a workspace's tabs when it is left: never the next workspace's.
  if (treeOfActive && sameId(treeOfActive.id, seenWorkspace.current)) seenTree.current = treeOfActive;

  /** The tabs of every project seen in the workspace stored, each with its own active tab. */
  const saveSeenProjects = useCallback(
    (workspaceId: RecordId, tree: WorkspaceTree | null) => {
      const { tabs: open, activeTabId: active } = store();
      const activeTabs = new Map([...seenProjects.current].map(([project, remembered]) => [project, project === loadedProject.current ? active : remembered]));
      saveProjectsTabs(workspaceId, activeTabs, open, tree);
    },
    [store],
  );

  // Workspace change: the old workspace's tabs saved per project, then a clean slate.
  useEffect(() => {
    if (activeId === seenWorkspace.current || (activeId != null && sameId(activeId, seenWorkspace.current))) return;
    if (seenWorkspace.current != null) {
      const { tabs: open, activeTabId: active } = store();
      saveAllProjectTabs(seenWorkspace.current, open, active, seenTree.current);
      saveSeenProjects(seenWorkspace.current, seenTree.current);
    }
    seenWorkspace.current = activeId;
    seenTree.current = treeOfActive;
    loadedProject.current = null;
    seenProjects.current = new Map();
    tabsLoaded.current = false;
    setTabsProject(null);
    store().reset();
    setSelection(null);
    setExpanded({});
    callbacks.current.onWorkspaceChange?.();
  }, [activeId, treeOfActive, setSelection, store, saveSeenProjects]);

  // A project in view for the first time gets its stored tabs, added to those in the store; one
  // seen before finds its tabs as it left them. Tabs of other projects stay, with their drafts.
  const loadProjectTabs = useCallback(
    (tree: WorkspaceTree, workspaceId: RecordId, project: number) => {
      if (tabsLoaded.current && loadedProject.current === project) return;
      const open = store();
      if (tabsLoaded.current && loadedProject.current != null) {
        saveSeenProjects(workspaceId, tree);
        seenProjects.current.set(loadedProject.current, open.activeTabId);
      }
      const seenBefore = seenProjects.current.has(project);
      const entry = seenBefore ? null : readProjectTabs(workspaceId, project);
      const restored = seenBefore ? null : entry ? restoreProjectTabs(tree, entry) : { tabs: [], activeTabId: null };
      const next = tabsOnProjectView(tree, project, open, restored, seenProjects.current.get(project) ?? null);
      store().replaceTabs(next.tabs, next.activeTabId);
      loadedProject.current = project;
      seenProjects.current.set(project, next.activeTabId);
      tabsLoaded.current = true;
      setTabsProject(project);
    },
    [store, saveSeenProjects],
  );

  useEffect(() => {
    if (treeOfActive && activeId != null && currentProjectIdForEnvironments != null) loadProjectTabs(treeOfActive, activeId, currentProjectIdForEnvironments);
  }, [treeOfActive, activeId, currentProjectIdForEnvironments, loadProjectTabs]);

  // Every change of the tabs is saved at once, from the store itself (a project's tabs restored
  // in this same commit are not yet those of this render), also when no project is left in view
  // (its last tab closed): the project last in view holds the change.
  useEffect(() => {
    const project = currentProjectIdForEnvironments;
    if (!tabsLoaded.current || activeId == null || loadedProject.current == null) return;
    if (project != null && loadedProject.current !== project) return;
    saveSeenProjects(activeId, treeOfActive);
  }, [tabs, activeTabId, currentProjectIdForEnvironments, treeOfActive, activeId, saveSeenProjects]);

  // A selection whose item left the tree is cleared.
  useEffect(() => {
    if (treeOfActive && !selectionExists(treeOfActive, selection)) setSelection(null);
  }, [treeOfActive, selection, setSelection]);

  // A selected request opens, or shows, its tab.
  const selectedRequestId = selection?.kind === "request" ? selection.requestId : null;
  useEffect(() => {
    if (selectedRequestId == null || !treeOfActive || !tabsLoaded.current || currentProjectIdForEnvironments == null) return;
    const found = findRequestInTree(treeOfActive, selectedRequestId);
    if (!found) return;
    const existing = store().getTabByRequestId(Number(found.request.id));
    if (existing) {
      if (existing.isHidden) store().unhideTab(existing.id);
      store().setActiveTab(existing.id);
      return;
    }
    store().addTab(requestTabFor(treeOfActive, found.request, found.folderId));
  }, [selectedRequestId, treeOfActive, currentProjectIdForEnvironments, store]);

  // An example tab's detail, once it arrives, goes into the cached tree and, while clean, the tab.
  const detail = exampleDetailQuery.data;
  useEffect(() => {
    const tab = activeTab;
    if (!tab || !isExampleTab(tab) || tab.requestId == null || activeId == null || !treeOfActive || detail == null) return;
    const found = findRequestInTree(treeOfActive, tab.requestId);
    if (!found || tab.isDirty) return;
    let version = normalizeExample(detail);
    const inTree = found.request.examples.find((e) => sameId(e.id, version.id) || (version.id == null && sameId(e.id, tab.exampleId)));
    if (inTree) version = mergeExample(version, inTree);
    WorkspaceCache.upsertExample(queryClient, activeId, tab.requestId, version);
    const draft = draftFromExample(version, found.request.method, found.request.url ?? "");
    if (tab.request && draftsEqual(draft, tab.request)) return;
    store().replaceTabRequest(tab.id, draft);
    const examples = found.request.examples.some((e) => sameId(e.id, version.id))
      ? found.request.examples.map((e) => (sameId(e.id, version.id) ? version : e))
      : [...found.request.examples, version];
    store().setTabSourceExamples(tab.id, examples);
    // Keyed on the tab's ids and the data only: the effect must not run again for its own writes.
  }, [detail, activeTab?.id, activeTab?.requestId, activeTab?.exampleId, activeTab?.isDirty]);

  useEffect(() => {
    const open = () => setAutoRequestOpen(true);
    window.addEventListener(OPEN_AUTO_REQUEST_EVENT, open);
    return () => window.removeEventListener(OPEN_AUTO_REQUEST_EVENT, open);
  }, []);

  const reveal = useCallback(
    (folderId: number, requestId?: number) => {
      if (workspace) setExpanded((map) => ({ ...map, ...expansionKeysFor(workspace, folderId, requestId) }));
    },
    [workspace],
  );

  const onToggle = useCallback((key: ExpansionKey) => setExpanded((map) => ({ ...map, [key]: !map[key] })), []);
  const onSelectProject = useCallback((projectId: number) => (leaveEnvironments(), setSelection({ kind: "project", projectId })), [leaveEnvironments, setSelection]);
  const onSelectFolder = useCallback((folderId: number) => (leaveEnvironments(), setSelection({ kind: "folder", folderId })), [leaveEnvironments, setSelection]);
  const onSelectRequest = useCallback(
    ({ requestId, folderId }: { requestId: number; folderId: number }) => {
      leaveEnvironments();
      reveal(folderId);
      setSelection({ kind: "request", requestId, folderId });
    },
    [leaveEnvironments, reveal, setSelection],
  );

  const onOpenExample = useCallback(
    ({ exampleId, requestId, folderId }: ExampleRef) => {
      leaveEnvironments();
      reveal(folderId, requestId);
      setSelection({ kind: "example", exampleId, requestId, folderId });
      if (!treeOfActive || activeId == null) return;
      const workspace = treeOfActive;
      const found = findRequestInTree(workspace, requestId);
      const example = found?.request.examples.find((e) => sameId(e.id, exampleId));
      if (!found || !example) return;
      // The example's project comes into view with this selection: its tabs are loaded first, so
      // that their restore does not replace the tab opened here.
      const project = findProjectIdOfFolder(workspace, found.folderId);
      if (project != null) loadProjectTabs(workspace, activeId, project);
      const own = store().getTabByRequestId(requestId);
      if (own?.isHidden) store().unhideTab(own.id);
      if (!own) {
        store().addTab({ ...requestTabFor(workspace, found.request, found.folderId), isHidden: true });
      }
      const existing = store().getTabByExampleId(exampleId);
      if (existing) return store().setActiveTab(existing.id);
      store().addTab({
        title: exampleTitle(example),
        request: blankExampleDraft(example, found.request.method, found.request.url ?? ""),
        isDirty: false,
        requestId: Number(found.request.id),
        folderId: found.folderId,
        ...projectField(workspace, found.folderId),
        exampleId: Number(example.id),
        sourceExamples: found.request.examples,
        baselineExampleResponse: exampleResponseBaseline(example.response, example.response_info),
      });
    },
    [leaveEnvironments, reveal, setSelection, treeOfActive, activeId, loadProjectTabs, store],
  );

  const handleTabSelect = useCallback(
    (tab: OpenTab) => {
      leaveEnvironments();
      if (tab.requestId != null && tab.folderId != null && tab.exampleId == null && tab.isHidden) store().unhideTab(tab.id);
      setSelection(selectionForTab(tab));
    },
    [leaveEnvironments, setSelection, store],
  );

  const performCloseTab = useCallback(
    (tab: OpenTab) => {
      store().closeTab(tab.id);
      const { tabs: open, activeTabId: active } = store();
      setSelection(selectionForTab(open.find((t) => t.id === active)));
    },
    [setSelection, store],
  );

  const handleCloseTabRequest = useCallback(
    (tab: OpenTab) => (tab.isDirty && tab.request ? setPendingCloseTab(tab) : performCloseTab(tab)),
    [performCloseTab, setPendingCloseTab],
  );

  const discardAndCloseTab = useCallback(
    (tab: OpenTab) => {
      const found = workspace && tab.requestId != null ? findRequestInTree(workspace, tab.requestId) : null;
      if (found) {
        // The saved version goes back first: the tab may stay, hidden, for its examples.
        if (isExampleTab(tab)) {
          const example = found.request.examples.find((e) => sameId(e.id, tab.exampleId));
          if (example) {
            store().replaceTabRequest(tab.id, draftFromExample(example, found.request.method, found.request.url ?? ""));
            store().setTabTitle(tab.id, exampleTitle(example));
          }
        } else {
          store().replaceTabRequest(tab.id, draftFromRequest(found.request));
          store().setTabTitle(tab.id, typeof found.request.name === "string" ? found.request.name : tab.title);
        }
        store().setTabSourceExamples(tab.id, found.request.examples);
      }
      store().setTabExampleResponse(tab.id, null);
      performCloseTab(store().tabs.find((t) => t.id === tab.id) ?? tab);
    },
    [workspace, performCloseTab, store],
  );

  const operations = TabStore.getState();
  return {
    selection,
    setSelection,
    selectionKindRef,
    expanded,
    setExpanded,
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
    pendingCloseTabRef,
    setPendingCloseTab,
    autoRequestOpen,
    setAutoRequestOpen,
    onToggle,
    onSelectProject,
    onSelectFolder,
    onSelectRequest,
    onSelectExample: onOpenExample,
    onOpenExample,
    handleTabSelect,
    handleCloseTabRequest,
    performCloseTab,
    discardAndCloseTab,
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

function projectField(tree: WorkspaceTree, folderId: number): { projectId?: number } {
  const projectId = findProjectIdOfFolder(tree, folderId);
  return projectId != null ? { projectId } : {};
}

/** A clean tab of the saved request. */
function requestTabFor(tree: WorkspaceTree, request: NonNullable<ReturnType<typeof findRequestInTree>>["request"], folderId: number) {
  return {
    title: typeof request.name === "string" ? request.name : "",
    request: draftFromRequest(request),
    isDirty: false,
    requestId: Number(request.id),
    folderId,
    ...projectField(tree, folderId),
    sourceExamples: request.examples,
  };
}
