// The workspace sync's public entry: the active workspace and the realtime connection.
export { useActiveWorkspace, workspaceParam } from "./activeWorkspace";
export { RealtimeStatusStore, stopRealtime, useRealtimeSupervisor } from "./realtime";
export type { RealtimeStatus, RealtimeStatusState } from "./realtime";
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
export { useCreateEnvironment, useDeleteEnvironment, useUpdateEnvironment } from "./mutations";
