import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { BrowserRouter } from "react-router";
import { MemberSession, ServiceApiClient, workspacesQueryKey, type WorkspaceList } from "../service";
import { useActiveWorkspace } from "./activeWorkspace";

const list: WorkspaceList = {
  workspaces: [
    { id: 5, slug: "a", name: "A" },
    { id: "6", slug: "b", name: "B" },
  ],
  invited_workspaces: [
    { id: 6, slug: "b2", name: "B as invited" },
    { id: 2, slug: "c", name: "C" },
  ],
};

function render(address: string, data: WorkspaceList | null = list) {
  window.history.replaceState(null, "", address);
  const cache = new QueryClient({ defaultOptions: { queries: { gcTime: Infinity } } });
  if (data) cache.setQueryData(workspacesQueryKey, data);
  const wrapper = ({ children }: { children: ReactNode }) => (
    <QueryClientProvider client={cache}>
      <BrowserRouter>{children}</BrowserRouter>
    </QueryClientProvider>
  );
  const entries = window.history.length;
  const hook = renderHook(() => useActiveWorkspace(), { wrapper });
  return { ...hook, addedEntries: () => window.history.length - entries };
}

afterEach(() => {
  localStorage.clear();
  window.history.replaceState(null, "", "/");
});

test("own workspaces first, then invited ones not among them", () => {
  const { result } = render("/?workspace=2");
  expect(result.current.workspaces.map((w) => [w.id, w.name, w.isInvited])).toEqual([
    [5, "A", false],
    ["6", "B", false],
    [2, "C", true],
  ]);
  expect(result.current.active).toMatchObject({ id: 2, isInvited: true });
  expect(result.current.invitedWorkspaces).toBe(list.invited_workspaces);
});

test.each([
  ["0", "/?workspace=0&tab=x#h", 5, "?workspace=5&tab=x"],
  ["a negative number", "/?workspace=-3", 5, "?workspace=5"],
  ["text", "/?tab=x&workspace=abc", 5, "?tab=x&workspace=5"],
  ["an id not in the list", "/?workspace=99", 5, "?workspace=5"],
  ["nothing", "/", 5, "?workspace=5"],
  ["a listed id as the invited list spells it", "/?workspace=6", 6, "?workspace=6"],
  ["an invited id", "/?workspace=2", 2, "?workspace=2"],
])("a parameter of %s: the active id and the address, rewritten in place", (_name, address, activeId, search) => {
  const { result, addedEntries } = render(address);
  expect(result.current.activeId).toBe(activeId);
  expect(window.location.search).toBe(search);
  expect(addedEntries()).toBe(0);
});

test("a member without workspaces has none active, and the parameter goes", () => {
  const { result } = render("/?workspace=5&tab=x", { workspaces: [], invited_workspaces: [] });
  expect(result.current.activeId).toBeNull();
  expect(window.location.search).toBe("?tab=x");
});

test("while the list loads the parameter itself is active and the address is left alone", () => {
  const { result } = render("/?workspace=0012", null);
  expect(result.current.activeId).toBe(12);
  expect(result.current.isPending).toBe(true);
  expect(window.location.search).toBe("?workspace=0012");
});

test("a list that fails to load leaves no active workspace and removes the parameter", async () => {
  localStorage.setItem(MemberSession.key, "{}");
  const base = ServiceApiClient.defaults.baseURL;
  ServiceApiClient.defaults.baseURL = "";
  try {
    const { result } = render("/?workspace=5", null);
    await waitFor(() => expect(result.current.isError).toBe(true), { timeout: 5000 });
    expect([result.current.activeId, result.current.workspaces]).toEqual([null, []]);
    await waitFor(() => expect(window.location.search).toBe(""));
  } finally {
    ServiceApiClient.defaults.baseURL = base;
  }
});

test("setActiveId rewrites the parameter without a new history entry", () => {
  const { result, addedEntries } = render("/?workspace=5&tab=x");
  act(() => result.current.setActiveId(2));
  expect(result.current.activeId).toBe(2);
  expect(window.location.search).toBe("?workspace=2&tab=x");
  act(() => result.current.setActiveId(null));
  // No parameter: the first workspace is chosen and written back.
  expect(result.current.activeId).toBe(5);
  expect(window.location.search).toBe("?tab=x&workspace=5");
  expect(addedEntries()).toBe(0);
});
