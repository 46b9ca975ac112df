import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { MemberSession, useWorkspaceTree, useWorkspaces } from "../service";
import { START_WORKSPACE_KEY, prefetchStartData } from "./startData";

const get = vi.fn();
vi.mock("../service/client", () => ({ ServiceApiClient: { get: (path: string) => get(path) } }));

const LIST = {
  workspaces: [
    { id: 1, slug: "one", name: "One" },
    { id: 2, slug: "two", name: "Two" },
  ],
  invited_workspaces: [],
};
const TREE = { id: 2, name: "Two", projects: [] };

beforeEach(() => {
  get.mockReset();
  get.mockImplementation(async (path: string) => ({
    data: { status: true, data: path === "/workspaces" ? LIST : TREE },
  }));
  localStorage.clear();
});

const withClient = (client: QueryClient) =>
  function Wrapper({ children }: { children: ReactNode }) {
    return <QueryClientProvider client={client}>{children}</QueryClientProvider>;
  };

test("the list and the active workspace's tree asked for at start are what the window's queries show: one call each", async () => {
  localStorage.setItem(MemberSession.key, "{}");
  const client = new QueryClient();
  prefetchStartData(client, "?workspace=2");
  expect(get.mock.calls).toEqual([["/workspaces"]]);
  // Mounted while the list is still under way; the tree follows it without a render.
  const list = renderHook(() => useWorkspaces(), { wrapper: withClient(client) });
  await waitFor(() => expect(get.mock.calls).toEqual([["/workspaces"], ["/workspaces/2"]]));
  await waitFor(() => expect(list.result.current.data).toEqual(LIST));
  const tree = renderHook(() => useWorkspaceTree(2), { wrapper: withClient(client) });
  await waitFor(() => expect(tree.result.current.data?.name).toBe("Two"));
  expect(get).toHaveBeenCalledTimes(2);
});

test("an address naming no listed workspace gets the first one's tree", async () => {
  localStorage.setItem(MemberSession.key, "{}");
  prefetchStartData(new QueryClient(), "?workspace=99");
  await waitFor(() => expect(get.mock.calls).toEqual([["/workspaces"], ["/workspaces/1"]]));
});

test("the tree of the workspace the last start showed leaves beside the list; a guess no longer listed is followed by the chosen one's", async () => {
  localStorage.setItem(MemberSession.key, "{}");
  prefetchStartData(new QueryClient(), "");
  await waitFor(() => expect(get.mock.calls).toEqual([["/workspaces"], ["/workspaces/1"]]));
  expect(localStorage.getItem(START_WORKSPACE_KEY)).toBe("1");

  get.mockClear();
  let answerList: (value: unknown) => void = () => undefined;
  get.mockImplementation((path: string) =>
    path === "/workspaces"
      ? new Promise((resolve) => (answerList = resolve))
      : Promise.resolve({ data: { status: true, data: TREE } }),
  );
  const client = new QueryClient();
  prefetchStartData(client, "");
  // Both under way before the list has answered.
  await waitFor(() => expect(get.mock.calls).toEqual([["/workspaces"], ["/workspaces/1"]]));
  answerList({ data: { status: true, data: LIST } });
  await waitFor(() => expect(client.getQueryState(["workspaces"])?.status).toBe("success"));
  const tree = renderHook(() => useWorkspaceTree(1), { wrapper: withClient(client) });
  await waitFor(() => expect(tree.result.current.data).toBeTruthy());
  expect(get).toHaveBeenCalledTimes(2);

  get.mockClear();
  get.mockImplementation(async (path: string) => ({
    data: { status: true, data: path === "/workspaces" ? LIST : TREE },
  }));
  localStorage.setItem(START_WORKSPACE_KEY, "7");
  prefetchStartData(new QueryClient(), "");
  await waitFor(() => expect(get.mock.calls).toEqual([["/workspaces"], ["/workspaces/7"], ["/workspaces/1"]]));
  expect(localStorage.getItem(START_WORKSPACE_KEY)).toBe("1");
});

test("nothing is asked for without a signed-in member, and a failed list asks for no tree", async () => {
  const client = new QueryClient();
  prefetchStartData(client, "");
  expect(get).not.toHaveBeenCalled();
  expect(client.getQueryCache().getAll()).toHaveLength(0);

  localStorage.setItem(MemberSession.key, "{}");
  get.mockRejectedValue(new Error("down"));
  const failing = new QueryClient({ defaultOptions: { queries: { retryDelay: 0 } } });
  prefetchStartData(failing, "");
  await waitFor(() => expect(failing.getQueryState(["workspaces"])?.status).toBe("error"));
  expect(get.mock.calls.every(([path]) => path === "/workspaces")).toBe(true);
});
