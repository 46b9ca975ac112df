// The controller over the real tab controller and environments state, with the workspace's data
// given: what the body shows as the tree's selection and the stored tabs change, and what a
// change of workspace resets.
import { QueryClient, QueryClientProvider, type UseQueryResult } from "@tanstack/react-query";
import { act, fireEvent, render, renderHook, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ThemeProvider } from "../../foundation";
import { normalizeWorkspaceTree, type WorkspaceTree } from "../../service";
import type { WorkspaceData } from "../../sync";
import { ResponseDisplay, TabStore } from "../../tabs";
import { OPEN_CREATE_WORKSPACE_EVENT } from "./NoWorkspaceState";
import { useWorkspaceController } from "./useWorkspaceController";

const tree: WorkspaceTree = normalizeWorkspaceTree({
  id: 9,
  name: "Team",
  projects: [
    {
      id: 1,
      name: "Shop",
      folders: [
        {
          id: 10,
          name: "Orders",
          requests: [
            {
              id: 1,
              name: "List orders",
              method: "GET",
              url: "http://a/list",
              examples: [
                {
                  id: 50,
                  name: "Created",
                  response: '{"made":true}',
                  response_info: {
                    status: 201,
                    statusText: "Created",
                    headers: {},
                    timeMs: 3,
                    sizeBytes: 13,
                    contentType: "application/json",
                  },
                },
              ],
            },
          ],
        },
      ],
    },
    {
      id: 2,
      name: "Admin",
      folders: [{ id: 20, name: "Users", requests: [{ id: 3, name: "Ping", url: "http://b/ping" }] }],
    },
  ],
});

const mutation = () => ({ isPending: false, mutate: vi.fn(), mutateAsync: vi.fn() });
let data: Record<string, unknown>;
const fakeData = (change: Record<string, unknown> = {}) => {
  const queryClient = new QueryClient();
  const mutations = Object.fromEntries(
    [
      "createProject",
      "updateProject",
      "deleteProject",
      "createFolderM",
      "updateFolderM",
      "deleteFolderM",
      "createChildM",
      "updateChildM",
      "deleteChildM",
      "createRequestM",
      "updateRequestM",
      "deleteRequestM",
      "createExampleM",
      "updateExampleM",
      "deleteExampleM",
      "duplicateFolderM",
      "duplicateChildFolderM",
      "duplicateRequestM",
      "duplicateExampleM",
      "exportProjectM",
    ].map((name) => [name, mutation()]),
  );
  return {
    navigate: vi.fn(),
    activeId: 9,
    activeWorkspaceMeta: { id: 9, name: "Team", isInvited: false },
    resolvedTheme: "light",
    workspace: tree,
    workspaceIdMatches: true,
    dataUpdatedAt: 1,
    isWorkspaceDetailLoading: false,
    isError: false,
    isFetching: false,
    refetch: vi.fn(),
    reorderRequests: vi.fn(),
    isSavingFolder: () => false,
    canReorderTree: true,
    queryClient,
    ...mutations,
    useExampleDetail: () => ({ data: undefined, isLoading: false }) as unknown as UseQueryResult<unknown>,
    ...change,
  };
};

vi.mock("../../sync", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../../sync")>()),
  useWorkspaceData: () => data as unknown as WorkspaceData,
}));
vi.mock("../../tabs", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../../tabs")>()),
  // The tabs' sync against the service needs a query client in context; these tests give the data directly.
  useTabSync: () => undefined,
}));

// jsdom lays nothing out; the split's library only needs to be able to observe.
globalThis.ResizeObserver ??= class {
  observe() {}
  unobserve() {}
  disconnect() {}
} as unknown as typeof ResizeObserver;

beforeEach(() => {
  localStorage.clear();
  TabStore.getState().reset();
  data = fakeData();
});
afterEach(() => vi.restoreAllMocks());

const body = (controller: ReturnType<typeof useWorkspaceController>) =>
  render(
    <QueryClientProvider client={data.queryClient as QueryClient}>
      <ThemeProvider>{controller.renderBody()}</ThemeProvider>
    </QueryClientProvider>,
  );

describe("the workspace controller's body", () => {
  it("shows a project without stored tabs as its overview, and one whose stored tab comes back as that tab's editor", () => {
    const { result } = renderHook(() => useWorkspaceController());
    act(() => result.current.onSelectRequest({ requestId: 1, folderId: 10 }));
    expect(body(result.current).container.querySelector('[data-slot="request-view"]')).not.toBeNull();

    act(() => result.current.onSelectProject(2));
    const admin = body(result.current);
    expect(admin.container.querySelector('[data-slot="request-view"]')).toBeNull();
    expect(admin.container.textContent).toContain("Admin");

    act(() => result.current.onSelectProject(1));
    const shop = body(result.current);
    expect(TabStore.getState().tabs.find((t) => t.id === TabStore.getState().activeTabId)?.title).toBe("List orders");
    expect(shop.container.querySelector('[data-slot="request-view"]')).not.toBeNull();
    expect(shop.container.querySelector('[data-tour="request-bar"]')).not.toBeNull();
  });

  it("shows an example tab's stored response at once, without a send", () => {
    const { result } = renderHook(() => useWorkspaceController());
    act(() => result.current.onOpenExample({ exampleId: 50, requestId: 1, folderId: 10 }));
    const shown = body(result.current).container.querySelector('[data-slot="request-view"]');
    expect(shown?.textContent).toContain("201");
  });

  it("Save as Example on a request's last response opens the name prompt for that request and its folder", () => {
    const answer = {
      status: 200,
      statusText: "OK",
      ok: true,
      timeMs: 5,
      sizeBytes: 2,
      headers: {},
      body: "[]",
      contentType: "application/json",
    };
    ResponseDisplay.getState().setEntry("request:1", {
      response: answer,
      errorMessage: null,
      failedRequest: null,
      cancelled: false,
    });
    const { result } = renderHook(() => useWorkspaceController());
    act(() => result.current.onSelectRequest({ requestId: 1, folderId: 10 }));
    body(result.current);
    fireEvent.click(screen.getByRole("button", { name: /Save as Example/ }));
    expect(result.current.namePromptTarget).toMatchObject({ kind: "example", requestId: 1, folderId: 10 });
    expect(result.current.namePromptConfig?.title).toBe("Save as Example");
  });

  it("with no workspace shows the empty state, whose button asks for a new workspace", () => {
    data = fakeData({ activeId: null, workspace: null, workspaceIdMatches: false });
    const { result } = renderHook(() => useWorkspaceController());
    const asked = vi.fn();
    window.addEventListener(OPEN_CREATE_WORKSPACE_EVENT, asked);
    body(result.current);
    expect(screen.getByText("No workspace selected")).toBeInTheDocument();
    expect(screen.getByText("Create a workspace to start organizing your requests.")).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: "Create workspace" }));
    window.removeEventListener(OPEN_CREATE_WORKSPACE_EVENT, asked);
    expect(asked).toHaveBeenCalledTimes(1);
  });

  it("shows the placeholder while the workspace loads, and the unavailable page only once loading failed and stopped", () => {
    data = fakeData({ workspace: null, workspaceIdMatches: false, isWorkspaceDetailLoading: true, isFetching: true });
    const { result, rerender } = renderHook(() => useWorkspaceController());
    expect(body(result.current).container.querySelector('[data-slot="request-view"]')).toBeNull();
    expect(result.current.showUnavailableFullPage).toBe(false);
    data = fakeData({ workspace: null, workspaceIdMatches: false, isError: true, isFetching: true });
    rerender();
    expect(result.current.showUnavailableFullPage).toBe(false);
    data = fakeData({ workspace: null, workspaceIdMatches: false, isError: true });
    rerender();
    expect(result.current.showUnavailableFullPage).toBe(true);
  });

  it("opens the environments panel over the editor, and a change of workspace closes it", () => {
    const { result, rerender } = renderHook(() => useWorkspaceController());
    act(() => result.current.onSelectRequest({ requestId: 1, folderId: 10 }));
    act(() => result.current.openEnvironmentsManager());
    expect(body(result.current).container.querySelector('[data-slot="request-view"]')).toBeNull();
    expect(result.current.environmentsOpen).toBe(true);

    data = fakeData({ activeId: 10, workspace: normalizeWorkspaceTree({ id: 10, name: "Other", projects: [] }) });
    rerender();
    expect(result.current.environmentsOpen).toBe(false);
    expect(result.current.selection).toBeNull();
  });
});
