// The tree's selection tied to the open tabs, apart from React: selecting a request or example
// opens or activates its tab, choosing a tab selects its item, tabs are saved per workspace and
// project and come back when the project is in view again, and a tab with unsaved changes closes
// only once the user has answered. The tab store and the stored tabs are passed in.
import { createStore } from "zustand/vanilla";
import {
  blankExampleDraft,
  draftFromExample,
  draftFromRequest,
  draftsEqual,
  exampleResponseBaseline,
} from "../../request";
import { normalizeExample, type Example, type RecordId, type WorkspaceTree } from "../../service";
import { mergeExample, sameId } from "../../sync";
import {
  expansionKeysFor,
  findProjectIdOfFolder,
  findRequestInTree,
  type ExpansionKey,
  type TreeSelection,
} from "../../tree";
import {
  hasUnsavedChanges,
  isExampleTab,
  memberTabsScope,
  type OpenTab,
  type readProjectTabs,
  type restoreProjectTabs,
  type saveAllProjectTabs,
  type saveProjectsTabs,
  type TabStoreState,
} from "../store";
import { tabsOnProjectView } from "./loadedTabs";
import { selectionExists, selectionForTab } from "./selectionRules";

export type ExpandedMap = Partial<Record<ExpansionKey, boolean>>;

export interface ExampleRef {
  exampleId: number;
  requestId: number;
  folderId: number;
}

export interface TabControllerState {
  selection: TreeSelection;
  expanded: ExpandedMap;
  /** The dirty tab whose close waits for the user's answer. */
  pendingCloseTab: OpenTab | null;
  /** The project whose tabs the bar shows when none is in view: the one last in view. */
  tabsProject: number | null;
}

export interface TabControllerDeps {
  tabs: () => TabStoreState;
  stored: {
    read: typeof readProjectTabs;
    restore: typeof restoreProjectTabs;
    saveAll: typeof saveAllProjectTabs;
    saveProjects: typeof saveProjectsTabs;
  };
  /** An example's detail put into the cached tree of the workspace. */
  upsertExample: (workspaceId: RecordId, requestId: number, example: Example) => void;
  onWorkspaceChange: () => void;
  leaveEnvironments: () => void;
}

/** The workspace's tree, when it is the active workspace's. */
export const treeOfActiveWorkspace = (workspace: WorkspaceTree | null, activeId: RecordId | null) =>
  workspace && activeId != null && sameId(workspace.id, activeId) ? workspace : null;

const exampleTitle = (example: Example) =>
  typeof example.name === "string" && example.name ? example.name : `Example ${String(example.id)}`;

export function createTabController(deps: TabControllerDeps) {
  const store = createStore<TabControllerState>()(() => ({
    selection: null,
    expanded: {},
    pendingCloseTab: null,
    tabsProject: null,
  }));
  const set = (patch: Partial<TabControllerState>) => store.setState(patch);
  const tabs = deps.tabs;
  // Read by the shortcuts at once, without a render between.
  const selectionKindRef: { current: NonNullable<TreeSelection>["kind"] | null } = { current: null };
  const pendingCloseTabRef: { current: OpenTab | null } = { current: null };

  let activeId: RecordId | null = null;
  let workspace: WorkspaceTree | null = null;
  // Bookkeeping: the member and the workspace last seen (and its last tree, to save its tabs when
  // it is left), the project whose tabs are in view, the projects seen in this workspace with the
  // active tab each had when it was left (their tabs stay in the store), and whether tabs are loaded.
  let seenOwner: string | null = null;
  let seenWorkspace: RecordId | null = null;
  let seenTree: WorkspaceTree | null = null;
  let loadedProject: number | null = null;
  let seenProjects = new Map<number, string | null>();
  let tabsLoaded = false;

  const treeOfActive = () => treeOfActiveWorkspace(workspace, activeId);

  function setSelection(selection: TreeSelection): void {
    selectionKindRef.current = selection?.kind ?? null;
    set({ selection });
  }
  // Tabs asked to close while a question is open ("Close others", "Close all"): each waits for
  // its own question, so that none closes unasked.
  let closeQueue: OpenTab[] = [];

  /** Settling the question (null) asks about the next queued tab, unless the asked one stayed open. */
  function setPendingCloseTab(tab: OpenTab | null): void {
    const asked = pendingCloseTabRef.current;
    pendingCloseTabRef.current = tab;
    set({ pendingCloseTab: tab });
    if (tab === null && asked) closeQueued(asked);
  }
  function setExpanded(update: ExpandedMap | ((map: ExpandedMap) => ExpandedMap)): void {
    set({ expanded: typeof update === "function" ? update(store.getState().expanded) : update });
  }

  /** The props of the moment. The tree kept for saving a workspace's tabs is never the next workspace's. */
  function configure(next: { activeId: RecordId | null; workspace: WorkspaceTree | null }): void {
    activeId = next.activeId;
    workspace = next.workspace;
    const tree = treeOfActive();
    if (tree && sameId(tree.id, seenWorkspace)) seenTree = tree;
  }

  // Tabs are stored only under a known member; until the profile names one they live in memory.
  const storedScope = (workspaceId: RecordId) => (seenOwner === null ? null : memberTabsScope(seenOwner, workspaceId));

  /** The tabs of every project seen in the workspace stored, each with its own active tab. */
  function saveSeenProjects(workspaceId: RecordId, tree: WorkspaceTree | null): void {
    const scope = storedScope(workspaceId);
    if (scope === null) return;
    const { tabs: open, activeTabId: active } = tabs();
    const activeTabs = new Map(
      [...seenProjects].map(([project, remembered]) => [project, project === loadedProject ? active : remembered]),
    );
    deps.stored.saveProjects(scope, activeTabs, open, tree);
  }

  /**
   * Workspace or member change: the old workspace's tabs saved per project, then a clean slate.
   * A member back at tabs of this workspace (set aside when their session ended, or opened while
   * their profile loaded) finds them as they were, drafts and all.
   */
  function followWorkspace(): void {
    const { owner, workspaceId: tabsWorkspace } = tabs();
    const sameWorkspace = activeId === seenWorkspace || (activeId != null && sameId(activeId, seenWorkspace));
    if (owner === seenOwner && sameWorkspace) return;
    // A member's tabs wait while the workspace is not known (its list loading); only another
    // workspace clears them.
    if (activeId == null && owner !== null && tabsWorkspace != null) return;
    // The tabs of a member who left were set aside whole and stored as they changed.
    if (seenWorkspace != null && owner === seenOwner) {
      const { tabs: open, activeTabId: active } = tabs();
      const scope = storedScope(seenWorkspace);
      if (scope !== null) deps.stored.saveAll(scope, open, active, seenTree);
      saveSeenProjects(seenWorkspace, seenTree);
    }
    const resumed = activeId != null && tabsWorkspace != null && sameId(tabsWorkspace, activeId);
    seenOwner = owner;
    seenWorkspace = activeId;
    seenTree = treeOfActive();
    loadedProject = null;
    seenProjects = new Map();
    tabsLoaded = false;
    set({ tabsProject: null, expanded: resumed ? store.getState().expanded : {} });
    if (resumed) return;
    tabs().reset(activeId);
    setSelection(null);
    deps.onWorkspaceChange();
  }

  /**
   * A project in view for the first time gets its stored tabs, added to those in the store; one
   * seen before finds its tabs as it left them. Tabs of other projects stay, with their drafts.
   */
  function loadProjectTabs(tree: WorkspaceTree, workspaceId: RecordId, project: number): void {
    if (tabsLoaded && loadedProject === project) return;
    const open = tabs();
    if (tabsLoaded && loadedProject != null) {
      saveSeenProjects(workspaceId, tree);
      seenProjects.set(loadedProject, open.activeTabId);
    }
    const seenBefore = seenProjects.has(project);
    const scope = storedScope(workspaceId);
    const entry = seenBefore || scope === null ? null : deps.stored.read(scope, project);
    const restored = seenBefore ? null : entry ? deps.stored.restore(tree, entry) : { tabs: [], activeTabId: null };
    const next = tabsOnProjectView(tree, project, open, restored, seenProjects.get(project) ?? null);
    tabs().replaceTabs(next.tabs, next.activeTabId);
    loadedProject = project;
    seenProjects.set(project, next.activeTabId);
    tabsLoaded = true;
    set({ tabsProject: project });
  }

  /** The project in view: its tabs loaded. */
  function showProject(project: number | null): void {
    const tree = treeOfActive();
    if (tree && activeId != null && project != null) loadProjectTabs(tree, activeId, project);
  }

  /**
   * A change of the tabs stored at once, from the store itself, also when no project is left in
   * view (its last tab closed): the project last in view holds the change.
   */
  function storeTabs(project: number | null): void {
    if (!tabsLoaded || activeId == null || loadedProject == null) return;
    if (project != null && loadedProject !== project) return;
    saveSeenProjects(activeId, treeOfActive());
  }

  /** A selection whose item left the tree is cleared. */
  function dropMissingSelection(): void {
    const tree = treeOfActive();
    if (tree && !selectionExists(tree, store.getState().selection)) setSelection(null);
  }

  /** A selected request opens, or shows, its tab. */
  function openSelectedRequest(project: number | null): void {
    const { selection } = store.getState();
    const tree = treeOfActive();
    if (selection?.kind !== "request" || !tree || !tabsLoaded || project == null) return;
    const found = findRequestInTree(tree, selection.requestId);
    if (!found) return;
    const existing = tabs().getTabByRequestId(Number(found.request.id));
    if (existing) {
      if (existing.isHidden) tabs().unhideTab(existing.id);
      tabs().setActiveTab(existing.id);
      return;
    }
    tabs().addTab(requestTabFor(tree, found.request, found.folderId));
  }

  /** An example tab's detail, once it arrives, goes into the cached tree and, while clean, the tab. */
  function takeExampleDetail(tab: OpenTab | undefined, detail: unknown): void {
    const tree = treeOfActive();
    if (!tab || !isExampleTab(tab) || tab.requestId == null || activeId == null || !tree || detail == null) return;
    const found = findRequestInTree(tree, tab.requestId);
    if (!found || tab.isDirty) return;
    let version = normalizeExample(detail);
    const inTree = found.request.examples.find(
      (e) => sameId(e.id, version.id) || (version.id == null && sameId(e.id, tab.exampleId)),
    );
    if (inTree) version = mergeExample(version, inTree);
    deps.upsertExample(activeId, tab.requestId, version);
    const draft = draftFromExample(version, found.request.method, found.request.url ?? "");
    if (tab.request && draftsEqual(draft, tab.request)) return;
    tabs().replaceTabRequest(tab.id, draft);
    const examples = found.request.examples.some((e) => sameId(e.id, version.id))
      ? found.request.examples.map((e) => (sameId(e.id, version.id) ? version : e))
      : [...found.request.examples, version];
    tabs().setTabSourceExamples(tab.id, examples);
  }

  function reveal(folderId: number, requestId?: number): void {
    if (workspace) setExpanded((map) => ({ ...map, ...expansionKeysFor(workspace!, folderId, requestId) }));
  }

  function selectRequest({ requestId, folderId }: { requestId: number; folderId: number }): void {
    deps.leaveEnvironments();
    reveal(folderId);
    setSelection({ kind: "request", requestId, folderId });
  }

  function openExample({ exampleId, requestId, folderId }: ExampleRef): void {
    deps.leaveEnvironments();
    reveal(folderId, requestId);
    setSelection({ kind: "example", exampleId, requestId, folderId });
    const tree = treeOfActive();
    if (!tree || activeId == null) return;
    const found = findRequestInTree(tree, requestId);
    const example = found?.request.examples.find((e) => sameId(e.id, exampleId));
    if (!found || !example) return;
    // The example's project comes into view with this selection: its tabs are loaded first, so
    // that their restore does not replace the tab opened here.
    const project = findProjectIdOfFolder(tree, found.folderId);
    if (project != null) loadProjectTabs(tree, activeId, project);
    const own = tabs().getTabByRequestId(requestId);
    if (own?.isHidden) tabs().unhideTab(own.id);
    if (!own) tabs().addTab({ ...requestTabFor(tree, found.request, found.folderId), isHidden: true });
    const existing = tabs().getTabByExampleId(exampleId);
    if (existing) return tabs().setActiveTab(existing.id);
    tabs().addTab({
      title: exampleTitle(example),
      request: blankExampleDraft(example, found.request.method, found.request.url ?? ""),
      isDirty: false,
      requestId: Number(found.request.id),
      folderId: found.folderId,
      ...projectField(tree, found.folderId),
      exampleId: Number(example.id),
      sourceExamples: found.request.examples,
      baselineExampleResponse: exampleResponseBaseline(example.response, example.response_info),
    });
  }

  function selectTab(tab: OpenTab): void {
    deps.leaveEnvironments();
    if (tab.requestId != null && tab.folderId != null && tab.exampleId == null && tab.isHidden)
      tabs().unhideTab(tab.id);
    setSelection(selectionForTab(tab));
  }

  function performCloseTab(tab: OpenTab): void {
    tabs().closeTab(tab.id);
    const { tabs: open, activeTabId: active } = tabs();
    setSelection(selectionForTab(open.find((t) => t.id === active)));
  }

  const shownTab = (id: string) => tabs().tabs.find((t) => t.id === id && t.isHidden !== true);
  const needsAnswer = (tab: OpenTab) => hasUnsavedChanges(tab) && tab.request != null;

  /** The tab asked about is the one shown, so the user sees what the question is about. */
  function askAbout(tab: OpenTab): void {
    tabs().setActiveTab(tab.id);
    selectTab(tab);
    setPendingCloseTab(tab);
  }

  /**
   * A tab with unsaved changes (its draft or its example's response) waits for the user's answer,
   * after those already waiting; any other closes.
   */
  function requestCloseTab(tab: OpenTab): void {
    if (!needsAnswer(tab)) return performCloseTab(tab);
    const asked = pendingCloseTabRef.current;
    if (!asked) return askAbout(tab);
    if (asked.id !== tab.id && !closeQueue.some((t) => t.id === tab.id)) closeQueue.push(tab);
  }

  /** After an answer: Cancel (the asked tab still open) keeps the rest open; else each queued tab in turn. */
  function closeQueued(asked: OpenTab): void {
    const queued = closeQueue;
    closeQueue = [];
    if (shownTab(asked.id)) return;
    for (const [index, waiting] of queued.entries()) {
      const tab = shownTab(waiting.id);
      if (!tab) continue;
      if (needsAnswer(tab)) {
        closeQueue = queued.slice(index + 1);
        return askAbout(tab);
      }
      performCloseTab(tab);
    }
  }

  function discardAndCloseTab(tab: OpenTab): void {
    const found = workspace && tab.requestId != null ? findRequestInTree(workspace, tab.requestId) : null;
    if (found) {
      // The saved version goes back first: the tab may stay, hidden, for its examples.
      if (isExampleTab(tab)) {
        const example = found.request.examples.find((e) => sameId(e.id, tab.exampleId));
        if (example) {
          tabs().replaceTabRequest(tab.id, draftFromExample(example, found.request.method, found.request.url ?? ""));
          tabs().setTabTitle(tab.id, exampleTitle(example));
        }
      } else {
        tabs().replaceTabRequest(tab.id, draftFromRequest(found.request));
        tabs().setTabTitle(tab.id, typeof found.request.name === "string" ? found.request.name : tab.title);
      }
      tabs().setTabSourceExamples(tab.id, found.request.examples);
    }
    tabs().setTabExampleResponse(tab.id, null);
    performCloseTab(tabs().tabs.find((t) => t.id === tab.id) ?? tab);
  }

  return {
    getState: store.getState,
    subscribe: store.subscribe,
    selectionKindRef,
    pendingCloseTabRef,
    configure,
    followWorkspace,
    showProject,
    storeTabs,
    dropMissingSelection,
    openSelectedRequest,
    takeExampleDetail,
    setSelection,
    setExpanded,
    setPendingCloseTab,
    toggle: (key: ExpansionKey) => setExpanded((map) => ({ ...map, [key]: !map[key] })),
    selectProject: (projectId: number) => (deps.leaveEnvironments(), setSelection({ kind: "project", projectId })),
    selectFolder: (folderId: number) => (deps.leaveEnvironments(), setSelection({ kind: "folder", folderId })),
    selectRequest,
    openExample,
    selectTab,
    performCloseTab,
    requestCloseTab,
    discardAndCloseTab,
  };
}

export type TabControllerCore = ReturnType<typeof createTabController>;

function projectField(tree: WorkspaceTree, folderId: number): { projectId?: number } {
  const projectId = findProjectIdOfFolder(tree, folderId);
  return projectId != null ? { projectId } : {};
}

/** A clean tab of the saved request. */
function requestTabFor(
  tree: WorkspaceTree,
  request: NonNullable<ReturnType<typeof findRequestInTree>>["request"],
  folderId: number,
) {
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
