import { QueryClient } from "@tanstack/react-query";
import { SessionExpiredStore, normalizeWorkspaceTree, workspaceTreeKey } from "../service";
import { HEARTBEAT_INTERVAL_MS } from "./heartbeat";
import { connectRealtime, stopRealtime } from "./realtimeClient";
import { RealtimeStatusStore } from "./realtimeStatus";
import { startRealtimeSupervisor, type Supervisor } from "./realtimeSupervisor";
import FakePusher from "../test-support/sync/fakePusher";
import { resetRealtime, session, signIn } from "../test-support/sync/realtimeMocks";

vi.mock("pusher-js", () => import("../test-support/sync/fakePusher"));
vi.mock("../service", async (importOriginal) =>
  (await import("../test-support/sync/realtimeMocks")).mockedService(importOriginal),
);
vi.mock("./realtimeSettings", async (importOriginal) => {
  const { settings } = await import("../test-support/sync/realtimeMocks");
  return { ...(await importOriginal<typeof import("./realtimeSettings")>()), realtimeSettings: () => settings };
});

const status = () => RealtimeStatusStore.getState().status;
const reconnects = () => RealtimeStatusStore.getState().reconnectSession;
let cache: QueryClient;
let supervisor: Supervisor | null = null;
let visibility: DocumentVisibilityState = "visible";

beforeAll(() => {
  Object.defineProperty(document, "visibilityState", { configurable: true, get: () => visibility });
});

beforeEach(() => {
  resetRealtime();
  visibility = "visible";
  cache = new QueryClient({ defaultOptions: { queries: { gcTime: Infinity } } });
  cache.setQueryData(workspaceTreeKey(7), normalizeWorkspaceTree({ id: 7 }));
});

afterEach(() => {
  supervisor?.stop();
  supervisor = null;
  stopRealtime();
  vi.useRealTimers();
});

const start = () => (supervisor = startRealtimeSupervisor({ queryClient: cache, activeWorkspaceId: () => 7 }));
const treeInvalidated = () => cache.getQueryState(workspaceTreeKey(7))?.isInvalidated ?? false;
const freshTree = () => cache.setQueryData(workspaceTreeKey(7), normalizeWorkspaceTree({ id: 7 }));

function hide(ms: number): void {
  visibility = "hidden";
  document.dispatchEvent(new Event("visibilitychange"));
  vi.advanceTimersByTime(ms);
  visibility = "visible";
  document.dispatchEvent(new Event("visibilitychange"));
}

test("a connection that stays down is retried after 2, 5, 10, 30 and 30 s; once connected, the next loss starts at 2 s", () => {
  start();
  expect(FakePusher.instances).toHaveLength(1);
  expect(status()).toBe("connecting");
  for (const [delay, state] of [
    [2000, "unavailable"],
    [5000, "failed"],
    [10_000, "disconnected"],
    [30_000, "unavailable"],
    [30_000, "failed"],
  ] as const) {
    const count = FakePusher.instances.length;
    FakePusher.latest().connection.setState(state);
    vi.advanceTimersByTime(delay - 1);
    expect(FakePusher.instances).toHaveLength(count);
    vi.advanceTimersByTime(1);
    expect(FakePusher.instances).toHaveLength(count + 1);
    expect(FakePusher.instances[count - 1]!.disconnected).toBe(true);
  }
  FakePusher.latest().connection.setState("connected");
  FakePusher.latest().connection.setState("unavailable");
  vi.advanceTimersByTime(2000);
  expect(FakePusher.instances).toHaveLength(7);
});

test("a status change before the delay ends cancels the wait", () => {
  start();
  FakePusher.latest().connection.setState("unavailable");
  vi.advanceTimersByTime(1500);
  FakePusher.latest().connection.setState("connecting");
  vi.advanceTimersByTime(60_000);
  expect(FakePusher.instances).toHaveLength(1);
});

test("the first connection fetches nothing again; coming back from a down status, or through a new client, fetches the tree again", () => {
  start();
  const first = FakePusher.latest();
  first.connection.setState("connected");
  expect([treeInvalidated(), reconnects()]).toEqual([false, 1]);

  // The same client back after a failure: the channel joins again and the tree is fetched.
  first.connection.setState("failed");
  first.connection.setState("connected");
  expect([treeInvalidated(), reconnects()]).toEqual([true, 2]);

  // Lost, retried with a new client that passes through "connecting": fetched again too.
  freshTree();
  first.connection.setState("unavailable");
  vi.advanceTimersByTime(2000);
  expect(FakePusher.instances).toHaveLength(2);
  expect(reconnects()).toBe(3);
  FakePusher.latest().connection.setState("connected");
  expect([treeInvalidated(), reconnects()]).toEqual([true, 3]);

  // The client's own reconnection (connected → connecting → connected) as well.
  freshTree();
  FakePusher.latest().connection.setState("connecting");
  FakePusher.latest().connection.setState("connected");
  expect(treeInvalidated()).toBe(true);
});

test("started while a connection is up, the next reconnection already fetches the tree again", () => {
  connectRealtime();
  FakePusher.latest().connection.setState("connected");
  start();
  FakePusher.latest().connection.setState("connecting");
  FakePusher.latest().connection.setState("connected");
  expect(treeInvalidated()).toBe(true);
});

test.each([
  ["hidden 5 s: the live connection is replaced", 5000, 1, 2],
  ["hidden 2 s: nothing happens while the socket is open", 2000, 1, 1],
  ["hidden 2 s with the socket closed: replaced", 2000, 3, 2],
])("%s", (_name, hiddenFor, readyState, clients) => {
  start();
  FakePusher.latest().connection.setState("connected");
  FakePusher.latest().connection.connection!.transport.socket.readyState = readyState;
  hide(hiddenFor);
  expect(FakePusher.instances).toHaveLength(clients);
});

test("focus and online check the socket; a second forced resume within 500 ms is ignored", () => {
  start();
  FakePusher.latest().connection.setState("connected");
  window.dispatchEvent(new Event("focus"));
  window.dispatchEvent(new Event("online"));
  expect(FakePusher.instances).toHaveLength(1);
  FakePusher.latest().connection.connection!.transport.socket.readyState = 3;
  window.dispatchEvent(new Event("focus"));
  expect(FakePusher.instances).toHaveLength(2);

  FakePusher.latest().connection.setState("connected");
  vi.advanceTimersByTime(1000);
  hide(3000);
  expect(FakePusher.instances).toHaveLength(3);
  FakePusher.latest().connection.setState("connected");
  // A second "visible" 200 ms later is forced too, but within the throttle.
  vi.advanceTimersByTime(200);
  document.dispatchEvent(new Event("visibilitychange"));
  expect(FakePusher.instances).toHaveLength(3);
  vi.advanceTimersByTime(400);
  document.dispatchEvent(new Event("visibilitychange"));
  expect(FakePusher.instances).toHaveLength(4);
});

test("a down status is reconnected at once when the window comes back", () => {
  start();
  FakePusher.latest().connection.setState("unavailable");
  window.dispatchEvent(new Event("online"));
  expect(FakePusher.instances).toHaveLength(2);
});

test("the heartbeat finds a socket that closed under a connected status and replaces the connection", () => {
  start();
  FakePusher.latest().connection.setState("connected");
  FakePusher.latest().connection.connection!.transport.socket.readyState = 3;
  vi.advanceTimersByTime(HEARTBEAT_INTERVAL_MS);
  expect(FakePusher.instances).toHaveLength(2);
  expect(status()).toBe("connecting");
});

test("no heartbeat check while the page is hidden", () => {
  start();
  FakePusher.latest().connection.setState("connected");
  FakePusher.latest().connection.connection!.transport.socket.readyState = 3;
  visibility = "hidden";
  vi.advanceTimersByTime(3 * HEARTBEAT_INTERVAL_MS);
  expect(FakePusher.instances).toHaveLength(1);
});

test("while the session-expired dialog is open: unconfigured, no retries; closed again, it connects", () => {
  start();
  FakePusher.latest().connection.setState("unavailable");
  SessionExpiredStore.getState().open();
  expect(status()).toBe("unconfigured");
  vi.advanceTimersByTime(120_000);
  expect(FakePusher.instances).toHaveLength(1);
  SessionExpiredStore.getState().close();
  expect(FakePusher.instances.length).toBeGreaterThanOrEqual(1);
  expect(status()).not.toBe("unconfigured");
});

test("without a token it waits unconfigured; a sign-in starts the connection and brings the channel in", () => {
  session.token = null;
  start();
  expect(status()).toBe("unconfigured");
  expect(FakePusher.instances).toHaveLength(0);
  vi.advanceTimersByTime(60_000);
  signIn("t2");
  expect(FakePusher.instances).toHaveLength(1);
  expect(status()).toBe("connecting");
  expect(reconnects()).toBe(1);
});
