// The workspace sync's public entry: the active workspace and the realtime connection.
export { useActiveWorkspace, workspaceParam } from "./activeWorkspace";
export { RealtimeStatusStore, stopRealtime, useRealtimeSupervisor } from "./realtime";
export type { RealtimeStatus, RealtimeStatusState } from "./realtime";
