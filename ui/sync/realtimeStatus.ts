// The realtime connection's status, as the rest of the interface sees it, and the counter that
// makes the workspace channel join again after every reconnect.
import { create } from "zustand";

export type RealtimeStatus =
  "idle" | "unconfigured" | "connecting" | "connected" | "disconnected" | "failed" | "unavailable";

const DOWN: ReadonlySet<RealtimeStatus> = new Set(["disconnected", "failed", "unavailable"]);

/** A lost connection: the supervisor retries these. */
export function isDownStatus(status: RealtimeStatus): boolean {
  return DOWN.has(status);
}

/** The status shown for a state of the client's connection. */
export function statusFromConnectionState(state: unknown): RealtimeStatus {
  switch (state) {
    case "connected":
      return "connected";
    case "connecting":
    case "initialized":
      return "connecting";
    case "failed":
    case "unavailable":
    case "disconnected":
      return state;
    default:
      return "disconnected";
  }
}

export interface RealtimeStatusState {
  status: RealtimeStatus;
  /** Raised by every reconnect, and when the connection comes back after a down status. */
  reconnectSession: number;
  setStatus(status: RealtimeStatus): void;
  bumpReconnectSession(): void;
}

export const RealtimeStatusStore = create<RealtimeStatusState>()((set) => ({
  status: "idle",
  reconnectSession: 0,
  setStatus: (status) => set({ status }),
  bumpReconnectSession: () => set((state) => ({ reconnectSession: state.reconnectSession + 1 })),
}));

export const setRealtimeStatus = (status: RealtimeStatus) => RealtimeStatusStore.getState().setStatus(status);
export const realtimeStatus = () => RealtimeStatusStore.getState().status;
