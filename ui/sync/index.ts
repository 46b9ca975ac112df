// The workspace sync's public entry: the cached workspace tree and its edits, the active
// workspace, the realtime connection and its channel events, and request reordering.
export {
  WORKSPACE_PARAM,
  chooseActiveId,
  mergeWorkspaceList,
  useActiveWorkspace,
  workspaceParam,
} from "./activeWorkspace";
export type { ActiveWorkspace, MergedWorkspace } from "./activeWorkspace";
export { RealtimeStatusStore, isDownStatus, statusFromConnectionState } from "./realtimeStatus";
export type { RealtimeStatus, RealtimeStatusState } from "./realtimeStatus";
export {
  RealtimeClient,
  connectRealtime,
  realtimeConnection,
  reconnectRealtime,
  stopRealtime,
  teardownRealtime,
} from "./realtimeClient";
export type { RealtimeConnection } from "./realtimeClient";
export { HeartbeatMonitor, socketProblem, startHeartbeat, stopHeartbeat } from "./heartbeat";
export { startRealtimeSupervisor, useRealtimeSupervisor } from "./realtimeSupervisor";
export { RealtimeSupervisor } from "./RealtimeSupervisor";
export {
  WORKSPACE_EVENTS,
  applyWorkspaceEvent,
  normalizeEventEnvironment,
  workspaceChannelName,
} from "./workspaceEvents";
export type { WorkspaceEventName } from "./workspaceEvents";
export { useWorkspaceRealtime } from "./useWorkspaceRealtime";
export { REORDER_SAVE_DELAY_MS, createRequestReorder, useRequestReorder } from "./requestReorder";
export type { RequestReorder } from "./requestReorder";
export { useWorkspaceData } from "./workspaceData";
export type { WorkspaceData } from "./workspaceData";
export {
  findFolderPlacement,
  findRequestLocation,
  folderPlacementsFromRecord,
  isNonEmptyValue,
  mergeExample,
  normalizeExampleStatus,
  openRecordWrapper,
  readCreatedId,
  readCreatedRecord,
  readEventRecord,
  readParentId,
  resolveActiveExample,
  sameId,
  toNumericId,
  unwrapEventPayload,
} from "./readers";
export type { EventMeta, FolderDestination, FolderPlace, FolderPlacement, RequestLocation } from "./readers";
export * as WorkspaceCache from "./workspaceCache";
export {
  cancelPending,
  emitExampleEvent,
  emitRequestEvent,
  registerReorderCoordinator,
  shouldSkipBroadcast,
  subscribeExampleEvents,
  subscribeRequestEvents,
} from "./syncListeners";
export type {
  ExampleEvent,
  ExampleEventListener,
  ReorderCoordinator,
  RequestEvent,
  RequestEventListener,
} from "./syncListeners";
export { useCreateEnvironment, useDeleteEnvironment, useUpdateEnvironment } from "./mutations";
export { useCreateWorkspace, useDeleteWorkspace, useRenameWorkspace } from "./mutations";
export { useAnswerInvitation, useDeleteWorkspaceInvitation, useInviteMember } from "./mutations";
export { useCreateExample, useImportCollection } from "./mutations";
