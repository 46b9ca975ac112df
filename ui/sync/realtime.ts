// Placeholder for the realtime connection of the workspace sync, which replaces this file.
// Until then there is no connection: stopping does nothing and the status stays "unconfigured".
import { create } from "zustand";
import { onSessionEnded } from "../service";

export type RealtimeStatus = "idle" | "unconfigured" | "connecting" | "connected" | "disconnected" | "failed" | "unavailable";

export interface RealtimeStatusState {
  status: RealtimeStatus;
  setStatus(status: RealtimeStatus): void;
}

export const RealtimeStatusStore = create<RealtimeStatusState>()((set) => ({
  status: "idle",
  setStatus: (status) => set({ status }),
}));

/** Stops the realtime connection (none exists yet). */
export function stopRealtime(): void {}

// The end of a session stops the connection and leaves no status behind.
onSessionEnded(() => {
  stopRealtime();
  RealtimeStatusStore.getState().setStatus("unconfigured");
});

/**
 * Keeps the realtime connection alive for the active workspace while a member is signed in.
 * Placeholder: connects nothing.
 */
export function useRealtimeSupervisor(activeWorkspaceId: number | null): void {
  void activeWorkspaceId;
}
