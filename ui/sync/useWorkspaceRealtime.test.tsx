import { QueryClient, QueryClientProvider, useQuery } from "@tanstack/react-query";
import { act, renderHook } from "@testing-library/react";
import type { ReactNode } from "react";
import { normalizeWorkspaceTree, workspaceTreeKey, type WorkspaceTree } from "../service";
import { stopRealtime } from "./realtimeClient";
import { RealtimeStatusStore } from "./realtimeStatus";
import FakePusher from "../test-support/sync/fakePusher";
import { resetRealtime } from "../test-support/sync/realtimeMocks";
import { useWorkspaceRealtime } from "./useWorkspaceRealtime";

vi.mock("pusher-js", () => import("../test-support/sync/fakePusher"));
vi.mock("../service", async (importOriginal) =>
  (await import("../test-support/sync/realtimeMocks")).mockedService(importOriginal),
);
vi.mock("./realtimeSettings", async (importOriginal) => {
  const { settings } = await import("../test-support/sync/realtimeMocks");
  return { ...(await importOriginal<typeof import("./realtimeSettings")>()), realtimeSettings: () => settings };
});

let cache: QueryClient;
const wrapper = ({ children }: { children: ReactNode }) => (
  <QueryClientProvider client={cache}>{children}</QueryClientProvider>
);
const tree = (id: number, requests: number[] = []) =>
  normalizeWorkspaceTree({
    id,
    projects: [{ id: 1, folders: [{ id: 10, requests: requests.map((r) => ({ id: r, order: r })) }] }],
  });
const requestIds = (id = 1) =>
  cache.getQueryData<WorkspaceTree>(workspaceTreeKey(id))?.projects[0]?.folders[0]?.requests.map((r) => r.id);
const channel = (id = 1) => FakePusher.latest().channels.get(`private-workspace.${id}`)!;
const send = (event: string, payload: unknown, id = 1) => act(() => channel(id).emit(event, payload));
const created = (requestId: number) => ({ request: { id: requestId, folder_id: 10, order: requestId } });

beforeEach(() => {
  resetRealtime();
  vi.useRealTimers();
  cache = new QueryClient({ defaultOptions: { queries: { gcTime: Infinity, retry: false } } });
});
afterEach(() => stopRealtime());

test("the channel is joined with the twenty events; events before the tree loads wait and are applied in order, project.imported at once", () => {
  const { rerender } = renderHook(({ enabled }) => useWorkspaceRealtime(1, { enabled }), {
    wrapper,
    initialProps: { enabled: false },
  });
  expect(FakePusher.latest().channels.has("private-workspace.1")).toBe(true);
  expect(channel().count("request.created")).toBe(1);
  send("request.created", created(2));
  send("requests.reordered", { reorder: { folder_id: 10, order: [2, 1] } });
  act(() => cache.setQueryData(workspaceTreeKey(1), tree(1, [1])));
  send("project.imported", {});
  expect(cache.getQueryState(workspaceTreeKey(1))?.isInvalidated).toBe(true);
  send("request.created", JSON.stringify(created(3)));
  expect(requestIds()).toEqual([1]);
  rerender({ enabled: true });
  expect(requestIds()).toEqual([2, 1, 3]);
  send("request.deleted", { request_id: 3, folder_id: 10 });
  expect(requestIds()).toEqual([2, 1]);
});

test("switching workspaces leaves the old channel and drops what waited; a reconnect joins again without doubling the listeners", () => {
  const { rerender } = renderHook(({ id, enabled }) => useWorkspaceRealtime(id, { enabled }), {
    wrapper,
    initialProps: { id: 1, enabled: false },
  });
  send("request.created", created(2));
  rerender({ id: 2, enabled: false });
  expect(FakePusher.latest().left).toEqual(["private-workspace.1"]);
  act(() => {
    cache.setQueryData(workspaceTreeKey(1), tree(1, [1]));
    cache.setQueryData(workspaceTreeKey(2), tree(2, [1]));
  });
  rerender({ id: 2, enabled: true });
  expect(requestIds(1)).toEqual([1]);

  act(() => RealtimeStatusStore.getState().bumpReconnectSession());
  expect(FakePusher.latest().left).toEqual(["private-workspace.1", "private-workspace.2"]);
  expect(channel(2).count("request.created")).toBe(1);
  send("request.created", created(5), 2);
  expect(requestIds(2)).toEqual([1, 5]);
});

test("without a stored session or a workspace nothing is joined", async () => {
  const { session } = await import("../test-support/sync/realtimeMocks");
  session.token = null;
  renderHook(() => useWorkspaceRealtime(1, { enabled: true }), { wrapper });
  renderHook(() => useWorkspaceRealtime(null, { enabled: true }), { wrapper });
  expect(FakePusher.instances).toHaveLength(0);
});

test("events that arrive while the tree is fetched again wait for the fetched tree and are applied on it", async () => {
  let answer!: (tree: WorkspaceTree) => void;
  cache.setQueryData(workspaceTreeKey(1), tree(1, [1]));
  renderHook(
    () => {
      useWorkspaceRealtime(1, { enabled: true });
      return useQuery({
        queryKey: workspaceTreeKey(1),
        queryFn: () => new Promise<WorkspaceTree>((done) => (answer = done)),
        staleTime: Infinity,
      });
    },
    { wrapper },
  );
  await act(async () => {
    void cache.invalidateQueries({ queryKey: workspaceTreeKey(1) });
  });
  expect(cache.isFetching({ queryKey: workspaceTreeKey(1) })).toBe(1);
  send("request.created", created(7));
  // The service built its answer before request 7 was made.
  await act(async () => answer(tree(1, [1, 2])));
  expect(requestIds()).toEqual([1, 2, 7]);
});
