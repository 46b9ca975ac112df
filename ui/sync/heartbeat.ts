// Watches a live connection: every 10 s, while the page is shown and the status says
// "connected", the socket under the connection must still be open; otherwise the connection
// is stale and its owner is told.
import { realtimeStatus, setRealtimeStatus } from "./realtimeStatus";

export const HEARTBEAT_INTERVAL_MS = 10_000;

// The browser's WebSocket and the Node client both say OPEN with 1.
const OPEN = 1;

/** What the monitor needs of a socket. */
export interface WatchedSocket {
  readyState: number;
}

let socket: WatchedSocket | null = null;
let onStale: (() => void) | null = null;
let timer: ReturnType<typeof setInterval> | null = null;

/** The socket under the current connection, for the checks; null forgets it. */
export function watchSocket(next: WatchedSocket | null): void {
  socket = next;
}

/** True when the current connection's socket is known and no longer open. */
export function socketProblem(): boolean {
  return socket !== null && socket.readyState !== OPEN;
}

const pageHidden = () => typeof document !== "undefined" && document.visibilityState === "hidden";

function check(): void {
  if (!onStale || pageHidden() || realtimeStatus() !== "connected") return;
  if (!socketProblem()) return;
  setRealtimeStatus("disconnected");
  onStale();
}

export function startHeartbeat(options: { onStale: () => void }): void {
  stopHeartbeat();
  onStale = options.onStale;
  check();
  timer = setInterval(check, HEARTBEAT_INTERVAL_MS);
}

export function stopHeartbeat(): void {
  if (timer !== null) clearInterval(timer);
  timer = null;
  onStale = null;
}

/** The monitor's operations, under one name. */
export const HeartbeatMonitor = { startHeartbeat, stopHeartbeat, socketProblem };
