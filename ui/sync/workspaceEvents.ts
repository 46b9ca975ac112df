// One event of a workspace's channel applied to the cached data, the same way the member's own
// successful calls change it. What cannot be read changes nothing.
import type { QueryClient } from "@tanstack/react-query";
import { toNumericId, unwrapEventPayload } from "./readers";
import {
  exampleCreated,
  exampleDeleted,
  exampleUpdated,
  requestCreated,
  requestDeleted,
  requestUpdated,
  requestsReordered,
} from "./requestExampleEvents";
import { environmentCreated, environmentDeleted, environmentUpdated } from "./variableEvents";
import type { EventContext } from "./workspaceEventReading";
import {
  folderCreated,
  folderDeleted,
  folderUpdated,
  projectCreated,
  projectDeleted,
  projectImported,
  projectUpdated,
  workspaceCreated,
  workspaceDeleted,
  workspaceUpdated,
} from "./workspaceStructureEvents";

export { normalizeEventEnvironment } from "./variableEvents";

/** The events of a workspace channel, each listened to under exactly this name. */
export const WORKSPACE_EVENTS = [
  "workspace.created",
  "workspace.updated",
  "workspace.deleted",
  "project.imported",
  "project.created",
  "project.updated",
  "project.deleted",
  "folder.created",
  "folder.updated",
  "folder.deleted",
  "request.created",
  "request.updated",
  "request.deleted",
  "requests.reordered",
  "example.created",
  "example.updated",
  "example.deleted",
  "environment.created",
  "environment.updated",
  "environment.deleted",
] as const;

export type WorkspaceEventName = (typeof WORKSPACE_EVENTS)[number];

/** The channel of a workspace ("private-" is put in front on the wire). */
export const workspaceChannelName = (workspaceId: number | string) => `workspace.${workspaceId}`;

const HANDLERS: Record<WorkspaceEventName, (ctx: EventContext) => void> = {
  "workspace.created": workspaceCreated,
  "workspace.updated": workspaceUpdated,
  "workspace.deleted": workspaceDeleted,
  "project.imported": projectImported,
  "project.created": projectCreated,
  "project.updated": projectUpdated,
  "project.deleted": projectDeleted,
  "folder.created": folderCreated,
  "folder.updated": folderUpdated,
  "folder.deleted": folderDeleted,
  "request.created": requestCreated,
  "request.updated": requestUpdated,
  "request.deleted": requestDeleted,
  "requests.reordered": requestsReordered,
  "example.created": exampleCreated,
  "example.updated": exampleUpdated,
  "example.deleted": exampleDeleted,
  "environment.created": environmentCreated,
  "environment.updated": environmentUpdated,
  "environment.deleted": environmentDeleted,
};

export function isWorkspaceEvent(name: string): name is WorkspaceEventName {
  return Object.hasOwn(HANDLERS, name);
}

/** Applies one channel event of the workspace to the cached data. */
export function applyWorkspaceEvent(
  cache: QueryClient,
  workspaceId: number | string,
  name: string,
  payload: unknown,
): void {
  const id = toNumericId(workspaceId);
  const event = name.startsWith(".") ? name.slice(1) : name;
  if (id === undefined || !isWorkspaceEvent(event)) return;
  HANDLERS[event]({ cache, workspaceId: id, payload: unwrapEventPayload(payload) });
}
