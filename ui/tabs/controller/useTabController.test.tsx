import { QueryClient, QueryClientProvider, type UseQueryResult } from "@tanstack/react-query";
import { act, renderHook } from "@testing-library/react";
import type { ReactNode } from "react";
import { normalizeWorkspaceTree, type WorkspaceTree } from "../../service";
import { newRequestDraft } from "../../request";
import { TabStore, hasUnsavedTabs, memberTabsScope, readProjectTabs, saveProjectTabs, type NewTab } from "../store";
import { useTabController, type TabControllerInput } from "./useTabController";

// Project 1: folder 10 with request 1 (example 50) and request 2. Project 2: folder 20, request 3.
const tree: WorkspaceTree = normalizeWorkspaceTree({
  id: 9,
  projects: [
    {
      id: 1,
      folders: [
        {
          id: 10,
          requests: [
            { id: 1, name: "List", method: "GET", url: "http://a/list", examples: [{ id: 50, name: "Ok" }] },
            { id: 2, name: "Make", method: "POST", url: "http://a/make" },
          ],
        },
      ],
    },
    { id: 2, folders: [{ id: 20, requests: [{ id: 3, name: "Ping", url: "http://b/ping" }] }] },
  ],
});

const idleDetail = () => ({ data: undefined }) as unknown as UseQueryResult<unknown>;

function renderController(initial: Partial<TabControllerInput> = {}) {
  const queryClient = new QueryClient();
  const wrapper = ({ children }: { children: ReactNode }) => (
    <QueryClientProvider client={queryClient}>{children}</QueryClientProvider>
  );
  const onWorkspaceChange = vi.fn();
  const hook = renderHook(
    (props: Partial<TabControllerInput>) =>
      useTabController({
        activeId: 9,
        workspace: tree,
        queryClient,
        useExampleDetail: idleDetail,
        onWorkspaceChange,
        ...props,
      }),
    {
      wrapper,
      initialProps: initial,
    },
  );
  return { ...hook, onWorkspaceChange };
}
// The store's tabs of one project (all when none is given), hidden ones in brackets.
const shown = (project?: number | null) =>
  TabStore.getState()
    .tabs.filter((t) => project == null || t.projectId == null || Number(t.projectId) === project)
    .map((t) => (t.isHidden ? `(${t.title})` : t.title));

// Tabs are stored under the member signed in.
const MEMBER = "0912";
const scope = (workspaceId: number) => memberTabsScope(MEMBER, workspaceId);

beforeEach(() => {
  localStorage.clear();
  TabStore.getState().reset();
  TabStore.getState().claimTabs(MEMBER);
});

test("switching projects stores the first project's tabs and brings them back with the same active tab", () => {
  const { result } = renderController();
  act(() => result.current.onSelectRequest({ requestId: 2, folderId: 10 }));
  act(() => result.current.onSelectRequest({ requestId: 1, folderId: 10 }));
  expect(shown()).toEqual(["Make", "List"]);
  act(() => result.current.onSelectRequest({ requestId: 3, folderId: 20 }));
  expect(shown(result.current.tabsProjectId)).toEqual(["Ping"]);
  expect(readProjectTabs(scope(9), 1)?.tabs.map((t) => t.requestId)).toEqual([2, 1]);
  act(() => result.current.onSelectRequest({ requestId: 2, folderId: 10 }));
  expect(shown(result.current.tabsProjectId)).toEqual(["Make", "List"]);
  expect(result.current.activeTab?.title).toBe("Make");
  expect(result.current.expanded).toMatchObject({ "project:1": true, "folder:10": true });
});

test("a draft stays with its tab while another project is in view, and the close guard sees it there", () => {
  const { result } = renderController();
  act(() => result.current.onSelectRequest({ requestId: 1, folderId: 10 }));
  const list = () => TabStore.getState().tabs.find((t) => t.requestId === 1)!;
  act(() => TabStore.getState().updateTabRequest(list().id, { url: "http://a/list?draft=1" }));
  act(() => result.current.onSelectProject(2));
  expect(shown(result.current.tabsProjectId)).toEqual([]);
  expect(result.current.activeTabForCurrentProject).toBeNull();
  expect(hasUnsavedTabs()).toBe(true);
  act(() => result.current.onSelectRequest({ requestId: 3, folderId: 20 }));
  act(() => result.current.onSelectProject(1));
  expect(shown(result.current.tabsProjectId)).toEqual(["List"]);
  expect(result.current.activeTab).toMatchObject({
    requestId: 1,
    isDirty: true,
    request: { url: "http://a/list?draft=1" },
  });
  // Only what the service holds is stored.
  expect(readProjectTabs(scope(9), 1)?.tabs).toEqual([
    { id: list().id, title: "List", requestId: 1, folderId: 10, projectId: 1 },
  ]);
});

test("closing a project's last tab is stored though no project is left in view; other projects' tabs stay out of the bar", () => {
  const { result } = renderController();
  act(() => result.current.onSelectRequest({ requestId: 3, folderId: 20 }));
  act(() => result.current.onSelectRequest({ requestId: 1, folderId: 10 }));
  act(() => result.current.performCloseTab(TabStore.getState().tabs.find((t) => t.requestId === 1)!));
  expect(result.current.currentProjectIdForEnvironments).toBeNull();
  expect(result.current.tabsProjectId).toBe(1);
  expect(shown(result.current.tabsProjectId)).toEqual([]);
  expect(readProjectTabs(scope(9), 1)?.tabs).toEqual([]);
  expect(readProjectTabs(scope(9), 2)?.tabs.map((t) => t.requestId)).toEqual([3]);
});

test("an example opens with its request hidden; selecting the request shows it; closing a dirty tab asks, discarding puts the saved version back", () => {
  const { result } = renderController();
  act(() => result.current.onOpenExample({ exampleId: 50, requestId: 1, folderId: 10 }));
  expect(shown()).toEqual(["(List)", "Ok"]);
  expect(result.current.selection).toEqual({ kind: "example", exampleId: 50, requestId: 1, folderId: 10 });
  act(() => result.current.onSelectRequest({ requestId: 1, folderId: 10 }));
  expect(shown()).toEqual(["List", "Ok"]);
  expect(result.current.activeTab?.title).toBe("List");

  const list = () => TabStore.getState().tabs[0]!;
  act(() => TabStore.getState().updateTabRequest(list().id, { url: "http://unsaved" }));
  act(() => result.current.handleCloseTabRequest(list()));
  expect(result.current.pendingCloseTab?.id).toBe(list().id);
  expect(shown()).toEqual(["List", "Ok"]);
  act(() => result.current.discardAndCloseTab(list()));
  // Hidden for its example, holding the saved version; the example is active and selected.
  expect(shown()).toEqual(["(List)", "Ok"]);
  expect(list()).toMatchObject({ isDirty: false, request: { url: "http://a/list" } });
  expect(result.current.selection).toMatchObject({ kind: "example", exampleId: 50 });
});

test("another workspace: the tabs are saved per project, the store, selection and expansion start afresh", () => {
  const { result, rerender, onWorkspaceChange } = renderController();
  act(() => result.current.onSelectRequest({ requestId: 1, folderId: 10 }));
  // A tab that knows only its folder: its project is read from the tree of the workspace it belongs to.
  act(() => TabStore.getState().addTab({ id: "loose", title: "Make", requestId: 2, folderId: 10 }));
  onWorkspaceChange.mockClear();
  rerender({ activeId: 4, workspace: normalizeWorkspaceTree({ id: 4, projects: [{ id: 7, folders: [{ id: 70 }] }] }) });
  expect(onWorkspaceChange).toHaveBeenCalledTimes(1);
  expect(TabStore.getState().tabs).toEqual([]);
  expect(result.current.selection).toBeNull();
  expect(result.current.expanded).toEqual({});
  expect(readProjectTabs(scope(9), 1)).toMatchObject({
    tabs: [
      { requestId: 1, title: "List" },
      { id: "loose", requestId: 2, projectId: 1 },
    ],
    activeTabId: "loose",
  });
});

test("a selection whose item left the tree is cleared, and its tab closes through the sync, not here", () => {
  const { result, rerender } = renderController();
  act(() => result.current.onSelectFolder(20));
  expect(result.current.currentProjectIdForEnvironments).toBe(2);
  rerender({ workspace: normalizeWorkspaceTree({ ...tree, projects: tree.projects.slice(0, 1) }) });
  expect(result.current.selection).toBeNull();
});

test("the window event of the header opens the Auto Request dialog", () => {
  const { result } = renderController();
  act(() => void window.dispatchEvent(new Event("quvo-open-auto-request")));
  expect(result.current.autoRequestOpen).toBe(true);
});

test("an example's detail, once it arrives, fills its clean tab and the cached tree", () => {
  const detail = { id: 50, name: "Ok", body_type: "json", body: '{"from":"detail"}', response: '{"ok":1}' };
  const withDetail = (_r: unknown, _e: unknown, enabled?: boolean) =>
    ({ data: enabled ? detail : undefined }) as unknown as UseQueryResult<unknown>;
  const queryClient = new QueryClient();
  queryClient.setQueryData(["workspace", 9], tree);
  const wrapper = ({ children }: { children: ReactNode }) => (
    <QueryClientProvider client={queryClient}>{children}</QueryClientProvider>
  );
  const { result } = renderHook(
    () => useTabController({ activeId: 9, workspace: tree, queryClient, useExampleDetail: withDetail }),
    { wrapper },
  );
  act(() => result.current.onOpenExample({ exampleId: 50, requestId: 1, folderId: 10 }));
  expect(result.current.activeTab).toMatchObject({
    exampleId: 50,
    isDirty: false,
    request: { body: '{"from":"detail"}' },
  });
  const cached = queryClient.getQueryData<WorkspaceTree>(["workspace", 9]);
  expect(cached?.projects[0]?.folders[0]?.requests[0]?.examples[0]).toMatchObject({ body: '{"from":"detail"}' });
});

// What the tree's "New Request" does: a pending tab at once, the saved request's id once created.
const pendingTab: NewTab = {
  id: "pending-1",
  title: "New",
  request: newRequestDraft("New", "GET"),
  isDirty: false,
  folderId: 10,
  projectId: 1,
  sourceExamples: [],
};

test.each([
  ["while no project is in view", () => {}, undefined],
  [
    "while another project is in view",
    (c: ReturnType<typeof renderController>) =>
      act(() => c.result.current.onSelectRequest({ requestId: 3, folderId: 20 })),
    [3],
  ],
  // Opened early too, for a request whose stored tab comes back: one tab for it, not two.
  [
    "after a tab of a request whose stored tab comes back",
    () => act(() => TabStore.getState().addTab({ id: "early", title: "Make", requestId: 2, folderId: 10 })),
    undefined,
  ],
])(
  "a tab opened for a project %s survives the first load of its tabs and becomes the saved request's tab",
  (_name, before, otherProjectStored) => {
    saveProjectTabs(
      scope(9),
      1,
      [{ id: "stored", title: "Make", requestId: 2, folderId: 10, isDirty: false }],
      "stored",
      tree,
    );
    const controller = renderController();
    before(controller);
    act(() => {
      controller.result.current.addTab(pendingTab);
      controller.result.current.setSelection(null);
    });
    expect(shown(1)).toEqual(["Make", "New"]);
    expect(controller.result.current.activeTabId).toBe("pending-1");
    expect(controller.result.current.currentProjectIdForEnvironments).toBe(1);
    act(() => controller.result.current.setTabSaved("pending-1", 77, "New"));
    expect(TabStore.getState().tabs.find((t) => t.id === "pending-1")).toMatchObject({
      requestId: 77,
      title: "New",
      isDirty: false,
    });
    expect(readProjectTabs(scope(9), 1)?.tabs.map((t) => t.id)).toEqual(["stored", "pending-1"]);
    expect(readProjectTabs(scope(9), 2)?.tabs.map((t) => t.requestId)).toEqual(otherProjectStored);
  },
);
