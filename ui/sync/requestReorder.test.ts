import { QueryClient } from "@tanstack/react-query";
import { normalizeWorkspaceTree, workspaceTreeKey, type WorkspaceTree } from "../service";
import { applyWorkspaceEvent } from "./workspaceEvents";
import { REORDER_SAVE_DELAY_MS, createRequestReorder, type RequestReorderOptions } from "./requestReorder";
import { registerReorderCoordinator } from "./syncListeners";

// Folder 20 holds requests 1, 2, 3 in that order; folder 21 holds 4 and 5.
function setUp(save: RequestReorderOptions["save"] = async () => undefined, workspaceId: number | null = 1) {
  // Kept for good: nothing observes the entry while the fake clock runs every timer.
  const cache = new QueryClient({ defaultOptions: { queries: { gcTime: Infinity } } });
  cache.setQueryData(
    workspaceTreeKey(1),
    normalizeWorkspaceTree({
      id: 1,
      projects: [
        {
          id: 10,
          folders: [
            {
              id: 20,
              requests: [
                { id: 1, order: 0 },
                { id: 2, order: 1 },
                { id: 3, order: 2 },
              ],
            },
            { id: 21, requests: [{ id: 4 }, { id: 5, order: 1 }] },
          ],
        },
      ],
    }),
  );
  const calls: [number, number[]][] = [];
  const failures: unknown[] = [];
  const reorder = createRequestReorder({
    cache,
    workspaceId,
    save: (folderId, order) => {
      calls.push([folderId, order]);
      return save(folderId, order);
    },
    onSaveFailed: (error) => failures.push(error),
  });
  const order = (folderId = 20) => {
    const tree = cache.getQueryData<WorkspaceTree>(workspaceTreeKey(1))!;
    return tree.projects[0]!.folders.find((f) => f.id === folderId)!.requests.map((r) => r.id);
  };
  return { cache, reorder, calls, failures, order };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  vi.useRealTimers();
  registerReorderCoordinator(null);
});

test("a burst of three reorders 100 ms apart shows each at once and saves the last one 300 ms after the third", async () => {
  const { reorder, calls, order } = setUp();
  reorder.reorderRequests(20, [3, 1, 2]);
  expect(order()).toEqual([3, 1, 2]);
  await vi.advanceTimersByTimeAsync(100);
  reorder.reorderRequests("20", ["2", 3, 1]);
  expect(order()).toEqual([2, 3, 1]);
  await vi.advanceTimersByTimeAsync(100);
  reorder.reorderRequests(20, [1, 3, 2]);
  expect(order()).toEqual([1, 3, 2]);
  expect(reorder.isSavingFolder(20)).toBe(true);
  await vi.advanceTimersByTimeAsync(REORDER_SAVE_DELAY_MS - 1);
  expect(calls).toEqual([]);
  await vi.advanceTimersByTimeAsync(1);
  expect(calls).toEqual([[20, [1, 3, 2]]]);
  await vi.runAllTimersAsync();
  expect(reorder.isSavingFolder(20)).toBe(false);
  expect(order()).toEqual([1, 3, 2]);
});

test("a failed save restores the order from before the burst and reports the failure", async () => {
  const { reorder, failures, order } = setUp(async () => {
    throw new Error("refused");
  });
  reorder.reorderRequests(20, [3, 1, 2]);
  reorder.reorderRequests(20, [2, 1, 3]);
  await vi.advanceTimersByTimeAsync(REORDER_SAVE_DELAY_MS);
  expect(order()).toEqual([1, 2, 3]);
  expect(failures).toEqual([new Error("refused")]);
  expect(reorder.shouldSkipBroadcast(20)).toBe(false);
});

test.each([
  ["one id", 20, [2]],
  ["a repeated id", 20, [2, "2", 1]],
  ["an unreadable id", 20, [2, "x"]],
  ["a folder that is not cached", 99, [2, 1]],
])("a reorder with %s is ignored and sends nothing", async (_name, folderId, ids) => {
  const { reorder, calls, order } = setUp();
  reorder.reorderRequests(folderId, ids);
  await vi.runAllTimersAsync();
  expect(calls).toEqual([]);
  expect(order()).toEqual([1, 2, 3]);
  expect(reorder.shouldSkipBroadcast(folderId)).toBe(false);
});

test("without a workspace nothing is applied or sent", async () => {
  const { reorder, calls, order } = setUp(undefined, null);
  reorder.reorderRequests(20, [3, 2, 1]);
  await vi.runAllTimersAsync();
  expect([calls, order()]).toEqual([[], [1, 2, 3]]);
});

test("folders are saved independently", async () => {
  const { reorder, calls } = setUp();
  reorder.reorderRequests(20, [3, 2, 1]);
  await vi.advanceTimersByTimeAsync(200);
  reorder.reorderRequests(21, [5, 4]);
  await vi.advanceTimersByTimeAsync(100);
  expect(calls).toEqual([[20, [3, 2, 1]]]);
  await vi.advanceTimersByTimeAsync(200);
  expect(calls).toEqual([
    [20, [3, 2, 1]],
    [21, [5, 4]],
  ]);
});

test("as the coordinator: an announced reorder of a waiting or saving folder is ignored, a new request cancels the wait", async () => {
  let finish!: () => void;
  const { cache, reorder, calls, order } = setUp(() => new Promise<void>((done) => (finish = done)));
  registerReorderCoordinator(reorder);
  reorder.reorderRequests(20, [3, 2, 1]);
  applyWorkspaceEvent(cache, 1, "requests.reordered", { reorder: { folder_id: 20, order: [2, 1, 3] } });
  expect(order()).toEqual([3, 2, 1]);
  await vi.advanceTimersByTimeAsync(REORDER_SAVE_DELAY_MS);
  // Being saved: still ignored, and a new request no longer cancels anything.
  applyWorkspaceEvent(cache, 1, "requests.reordered", { reorder: { folder_id: 20, order: [2, 1, 3] } });
  expect(order()).toEqual([3, 2, 1]);
  finish();
  await vi.runAllTimersAsync();
  applyWorkspaceEvent(cache, 1, "requests.reordered", { reorder: { folder_id: 20, order: [2, 1, 3] } });
  expect(order()).toEqual([2, 1, 3]);

  reorder.reorderRequests(20, [3, 1, 2]);
  applyWorkspaceEvent(cache, 1, "request.created", { request: { id: 6, folder_id: 20, order: 3 } });
  expect(order()).toEqual([2, 1, 3, 6]);
  await vi.runAllTimersAsync();
  expect(calls).toEqual([[20, [3, 2, 1]]]);
});

test("dispose drops waiting saves without sending or restoring them", async () => {
  const { reorder, calls, order } = setUp();
  reorder.reorderRequests(20, [3, 2, 1]);
  reorder.dispose();
  await vi.runAllTimersAsync();
  expect(calls).toEqual([]);
  expect(order()).toEqual([3, 2, 1]);
  expect([reorder.isSavingFolder(20), reorder.shouldSkipBroadcast(20)]).toEqual([false, false]);
});

describe("a folder reordered again while its last order is being saved", () => {
  // Each save waits until the test settles it: true answers, false refuses.
  function heldSaves() {
    const held: ((ok: boolean) => void)[] = [];
    const save = () => new Promise<void>((done, fail) => held.push((ok) => (ok ? done() : fail(new Error("refused")))));
    const settle = async (index: number, ok: boolean) => {
      held[index]!(ok);
      await vi.advanceTimersByTimeAsync(0);
    };
    return { save, settle };
  }
  const echo = (cache: QueryClient, order: number[]) =>
    applyWorkspaceEvent(cache, 1, "requests.reordered", { reorder: { folder_id: 20, order } });
  const marks = (reorder: ReturnType<typeof setUp>["reorder"]) => [
    reorder.isSavingFolder(20),
    reorder.shouldSkipBroadcast(20),
  ];

  // Before the drags [1, 2, 3]; the first save carries [3, 1, 2], the newest [2, 3, 1]. The first
  // save ends while the newest one waits for its pause, or after the newest has been sent.
  test.each([
    ["answered", "waiting", "answered", [2, 3, 1]],
    ["refused", "waiting", "answered", [2, 3, 1]],
    ["answered", "sent", "refused", [3, 1, 2]],
    ["refused", "sent", "refused", [1, 2, 3]],
    ["refused", "waiting", "refused", [1, 2, 3]],
  ] as const)(
    "first save %s while the newest is %s, the newest %s: the sidebar ends at %j",
    async (first, newestWhen, newest, final) => {
      const { save, settle } = heldSaves();
      const { cache, reorder, calls, failures, order } = setUp(save);
      registerReorderCoordinator(reorder);
      reorder.reorderRequests(20, [3, 1, 2]);
      await vi.advanceTimersByTimeAsync(REORDER_SAVE_DELAY_MS);
      reorder.reorderRequests(20, [2, 3, 1]);
      if (newestWhen === "sent") await vi.advanceTimersByTimeAsync(REORDER_SAVE_DELAY_MS);

      await settle(0, first === "answered");
      // The newest order stands, and the marks stay for it: the older save's echo is ignored.
      expect(order()).toEqual([2, 3, 1]);
      expect(marks(reorder)).toEqual([true, true]);
      if (first === "answered") echo(cache, [3, 1, 2]);
      expect(order()).toEqual([2, 3, 1]);
      expect(failures).toHaveLength(first === "refused" ? 1 : 0);

      await vi.advanceTimersByTimeAsync(REORDER_SAVE_DELAY_MS);
      expect(calls).toEqual([
        [20, [3, 1, 2]],
        [20, [2, 3, 1]],
      ]);
      expect(marks(reorder)).toEqual([true, true]);
      await settle(1, newest === "answered");
      expect(order()).toEqual(final);
      expect(marks(reorder)).toEqual([false, false]);
      expect(failures).toHaveLength((first === "refused" ? 1 : 0) + (newest === "refused" ? 1 : 0));
    },
  );

  test("a waiting order cancelled by a new request goes back to the order being saved, whose marks stay", async () => {
    const { save, settle } = heldSaves();
    const { cache, reorder, calls, order } = setUp(save);
    registerReorderCoordinator(reorder);
    reorder.reorderRequests(20, [3, 1, 2]);
    await vi.advanceTimersByTimeAsync(REORDER_SAVE_DELAY_MS);
    reorder.reorderRequests(20, [2, 3, 1]);
    applyWorkspaceEvent(cache, 1, "request.created", { request: { id: 6, folder_id: 20, order: 3 } });
    expect(order()).toEqual([3, 1, 2, 6]);
    expect(marks(reorder)).toEqual([true, true]);
    await settle(0, false);
    expect(order()).toEqual([1, 2, 3, 6]);
    expect(marks(reorder)).toEqual([false, false]);
    await vi.runAllTimersAsync();
    expect(calls).toEqual([[20, [3, 1, 2]]]);
  });
});
