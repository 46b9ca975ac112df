import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, renderHook } from "@testing-library/react";
import type { ReactNode } from "react";
import { normalizeWorkspaceTree, workspaceTreeKey, type WorkspaceTree } from "../service";
import { useRequestReorder } from "./requestReorder";
import { shouldSkipBroadcast } from "./syncListeners";

const saves = vi.hoisted(() => [] as unknown[][]);
vi.mock("../service", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../service")>()),
  saveRequestOrder: async (...args: unknown[]) => void saves.push(args),
}));

const cache = new QueryClient({ defaultOptions: { queries: { gcTime: Infinity } } });
const wrapper = ({ children }: { children: ReactNode }) => (
  <QueryClientProvider client={cache}>{children}</QueryClientProvider>
);
const order = (id: number) =>
  cache.getQueryData<WorkspaceTree>(workspaceTreeKey(id))?.projects[0]?.folders[0]?.requests.map((r) => r.id);

beforeEach(() => {
  vi.useFakeTimers();
  saves.length = 0;
  for (const id of [1, 2])
    cache.setQueryData(
      workspaceTreeKey(id),
      normalizeWorkspaceTree({
        id,
        projects: [{ id: 1, folders: [{ id: 20 + id, requests: [{ id: 1 }, { id: 2, order: 1 }] }] }],
      }),
    );
});
afterEach(() => vi.useRealTimers());

test("registered as the coordinator while mounted; switching workspaces drops the waiting save and keeps the applied order", async () => {
  const { result, rerender, unmount } = renderHook(({ id }) => useRequestReorder(id), {
    wrapper,
    initialProps: { id: 1 },
  });
  act(() => result.current.reorderRequests(21, [2, 1]));
  expect([order(1), result.current.isSavingFolder(21), shouldSkipBroadcast(21)]).toEqual([[2, 1], true, true]);
  rerender({ id: 2 });
  await act(() => vi.runAllTimersAsync());
  expect(saves).toEqual([]);
  expect([order(1), shouldSkipBroadcast(21)]).toEqual([[2, 1], false]);

  act(() => result.current.reorderRequests(22, [2, 1]));
  expect(shouldSkipBroadcast(22)).toBe(true);
  await act(() => vi.runAllTimersAsync());
  expect(saves).toEqual([[22, [2, 1]]]);
  expect(result.current.isSavingFolder(22)).toBe(false);
  unmount();
  expect(shouldSkipBroadcast(22)).toBe(false);
});
