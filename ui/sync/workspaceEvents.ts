// One event of a workspace's channel applied to the cached data, the same way the member's own
// successful calls change it. What cannot be read changes nothing.
import type { QueryClient } from "@tanstack/react-query";
import {
  exampleKey,
  isObject,
  normalizeExample,
  normalizeProject,
  workspaceTreeKey,
  workspacesQueryKey,
  type Example,
  type Project,
  type ProjectVariable,
  type WorkspaceList,
  type WorkspaceListItem,
  type WorkspaceTree,
} from "../service";
import {
  findRequestLocation,
  folderPlacementsFromRecord,
  mergeExample,
  readEventRecord,
  readParentId,
  sameId,
  toNumericId,
  unwrapEventPayload,
} from "./readers";
import { cancelPending, emitExampleEvent, emitRequestEvent, shouldSkipBroadcast } from "./syncListeners";
import * as WorkspaceCache from "./workspaceCache";

type Json = Record<string, unknown>;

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

interface EventContext {
  cache: QueryClient;
  workspaceId: number;
  /** The opened payload. */
  payload: unknown;
}

/** Text as it stands, another value converted, empty for absent or null. */
const textOf = (value: unknown): string =>
  value === undefined || value === null ? "" : typeof value === "string" ? value : String(value);

/** A new value for a text field: absent or null keep the old one. */
const textOr = (value: unknown, old: string): string => (value === undefined || value === null ? old : textOf(value));

const payloadField = (payload: unknown, key: string): unknown => (isObject(payload) ? payload[key] : undefined);

/** The first of the values that reads as an id. */
function firstId(...values: unknown[]): number | undefined {
  for (const value of values) {
    const id = toNumericId(value);
    if (id !== undefined) return id;
  }
  return undefined;
}

const parent = (
  record: Json | null,
  meta: ReturnType<typeof readEventRecord>["meta"],
  a: string,
  b: string,
): number | undefined => {
  const id = readParentId(record, meta, a, b);
  return typeof id === "number" ? id : undefined;
};

function cachedTree({ cache, workspaceId }: EventContext): WorkspaceTree | null {
  const tree = cache.getQueryData<WorkspaceTree | null>(workspaceTreeKey(workspaceId));
  return tree && sameId(tree.id, workspaceId) ? tree : null;
}

function editProjects(ctx: EventContext, edit: (projects: Project[]) => Project[]): void {
  WorkspaceCache.updateWorkspaceTree(ctx.cache, ctx.workspaceId, (tree) => ({
    ...tree,
    projects: edit(tree.projects),
  }));
}

function editCachedList(cache: QueryClient, edit: (list: WorkspaceList) => WorkspaceList): void {
  if (!cache.getQueryData<WorkspaceList>(workspacesQueryKey)) return;
  WorkspaceCache.setWorkspaceList(cache, (list) => edit(list!));
}

/** The request of the cached tree whose examples hold the example. */
function exampleHolder(ctx: EventContext, exampleId: number): number | undefined {
  const tree = cachedTree(ctx);
  if (!tree) return undefined;
  const search = (folders: WorkspaceTree["projects"][number]["folders"]): number | undefined => {
    for (const folder of folders) {
      const request = folder.requests.find((r) => (r.examples ?? []).some((e) => sameId(e.id, exampleId)));
      if (request) return toNumericId(request.id);
      const found = search(folder.children);
      if (found !== undefined) return found;
    }
    return undefined;
  };
  for (const project of tree.projects) {
    const found = search(project.folders);
    if (found !== undefined) return found;
  }
  return undefined;
}

/** The project whose variables hold the id. */
function variableHolder(ctx: EventContext, variableId: number): number | undefined {
  const project = cachedTree(ctx)?.projects.find((p) => (p.environments ?? []).some((v) => sameId(v.id, variableId)));
  return project ? toNumericId(project.id) : undefined;
}

/** A variable as an event carries it. */
export function normalizeEventEnvironment(record: Json | null): ProjectVariable & { id: number } {
  const source = record ?? {};
  return {
    id: toNumericId(source.id) ?? 0,
    name: textOf(source.name),
    value: typeof source.value === "string" ? source.value : typeof source.color === "string" ? source.color : "",
  };
}

function workspaceCreated(ctx: EventContext): void {
  const { record } = readEventRecord(ctx.payload, "workspace");
  const id = toNumericId(record?.id);
  if (!record || id === undefined) return;
  const item: WorkspaceListItem = {
    id,
    slug: textOf(record.slug),
    name: textOf(record.name),
    created_at: typeof record.created_at === "string" ? record.created_at : new Date().toISOString(),
  };
  WorkspaceCache.setWorkspaceList(ctx.cache, (list) => {
    if (!list) return { workspaces: [item], invited_workspaces: [] };
    return list.workspaces.some((w) => sameId(w.id, id)) ? list : { ...list, workspaces: [...list.workspaces, item] };
  });
}

function workspaceUpdated(ctx: EventContext): void {
  const { record } = readEventRecord(ctx.payload, "workspace");
  if (!record) return;
  WorkspaceCache.updateWorkspaceTree(ctx.cache, ctx.workspaceId, (tree) => ({
    ...tree,
    name: textOr(record.name, tree.name),
    slug: textOr(record.slug, tree.slug),
  }));
  editCachedList(ctx.cache, (list) => ({
    workspaces: list.workspaces.map((w) =>
      sameId(w.id, ctx.workspaceId)
        ? { ...w, name: textOr(record.name, w.name), slug: textOr(record.slug, w.slug) }
        : w,
    ),
    invited_workspaces: list.invited_workspaces.map((w) =>
      sameId(w.id, ctx.workspaceId) ? { ...w, name: textOr(record.name, w.name) } : w,
    ),
  }));
}

function workspaceDeleted(ctx: EventContext): void {
  const other = (w: WorkspaceListItem) => !sameId(w.id, ctx.workspaceId);
  editCachedList(ctx.cache, (list) => ({
    workspaces: list.workspaces.filter(other),
    invited_workspaces: list.invited_workspaces.filter(other),
  }));
  ctx.cache.removeQueries({ queryKey: workspaceTreeKey(ctx.workspaceId), exact: true });
}

function projectImported(ctx: EventContext): void {
  void ctx.cache.invalidateQueries({ queryKey: workspaceTreeKey(ctx.workspaceId), exact: true });
}

function projectCreated(ctx: EventContext): void {
  const { record } = readEventRecord(ctx.payload, "project");
  if (!record || toNumericId(record.id) === undefined) return;
  WorkspaceCache.addProject(ctx.cache, ctx.workspaceId, record);
}

function projectUpdated(ctx: EventContext): void {
  const { record } = readEventRecord(ctx.payload, "project");
  const id = toNumericId(record?.id);
  if (!record || id === undefined) return;
  editProjects(ctx, (projects) =>
    projects.map((p) => (sameId(p.id, id) ? normalizeProject({ ...p, ...record, folders: p.folders }) : p)),
  );
}

function projectDeleted(ctx: EventContext): void {
  const id = firstId(readEventRecord(ctx.payload, "project").record?.id, payloadField(ctx.payload, "id"));
  if (id === undefined) return;
  editProjects(ctx, (projects) => projects.filter((p) => !sameId(p.id, id)));
}

function folderCreated(ctx: EventContext): void {
  const { record, meta } = readEventRecord(ctx.payload, "folder");
  if (!record) return;
  const parentId = parent(record, meta, "parent_id", "parentId");
  const projectId = parent(record, meta, "project_id", "projectId");
  if (parentId !== undefined) WorkspaceCache.upsertChildFolder(ctx.cache, ctx.workspaceId, parentId, record);
  else if (projectId !== undefined) WorkspaceCache.upsertRootFolder(ctx.cache, ctx.workspaceId, projectId, record);
}

function folderUpdated(ctx: EventContext): void {
  const { record, meta } = readEventRecord(ctx.payload, "folder");
  const placements = record ? folderPlacementsFromRecord(record, meta) : [];
  if (placements.length === 0) return;
  let moved = false;
  for (const placement of placements) {
    if (WorkspaceCache.applyFolderPlacement(ctx.cache, ctx.workspaceId, placement)) moved = true;
  }
  const first = placements[0]!;
  if (!moved && first.name !== undefined)
    WorkspaceCache.renameFolderInTree(ctx.cache, ctx.workspaceId, first.folderId, first.name);
}

function folderDeleted(ctx: EventContext): void {
  const id = firstId(readEventRecord(ctx.payload, "folder").record?.id, payloadField(ctx.payload, "id"));
  if (id !== undefined) WorkspaceCache.removeFolder(ctx.cache, ctx.workspaceId, id);
}

function requestCreated(ctx: EventContext): void {
  const { record, meta } = readEventRecord(ctx.payload, "request");
  const folderId = parent(record, meta, "folder_id", "folderId");
  if (!record || folderId === undefined) return;
  // A local reorder of this folder that waits to be saved would drop the new request's place.
  cancelPending(folderId);
  WorkspaceCache.upsertRequest(ctx.cache, ctx.workspaceId, folderId, record);
  const requestId = toNumericId(record.id);
  if (requestId !== undefined) emitRequestEvent({ workspaceId: ctx.workspaceId, requestId, event: "request.created" });
}

function requestUpdated(ctx: EventContext): void {
  const { record, meta } = readEventRecord(ctx.payload, "request");
  const requestId = toNumericId(record?.id);
  if (!record || requestId === undefined) return;
  const folderId = parent(record, meta, "folder_id", "folderId");
  WorkspaceCache.mergeRequestUpdate(
    ctx.cache,
    ctx.workspaceId,
    requestId,
    record,
    folderId === undefined ? {} : { toFolderId: folderId },
  );
  emitRequestEvent({ workspaceId: ctx.workspaceId, requestId, event: "request.updated" });
}

function requestDeleted(ctx: EventContext): void {
  const { record } = readEventRecord(ctx.payload, "request");
  const requestId = firstId(
    record?.id,
    payloadField(ctx.payload, "request_id"),
    payloadField(ctx.payload, "requestId"),
  );
  if (requestId === undefined) return;
  const folderId = firstId(
    payloadField(ctx.payload, "folder_id"),
    payloadField(ctx.payload, "folderId"),
    record?.folder_id,
  );
  const holder = folderId ?? toNumericId(findRequestLocation(cachedTree(ctx), requestId)?.folder.id);
  if (holder !== undefined) WorkspaceCache.removeRequest(ctx.cache, ctx.workspaceId, holder, requestId);
}

function requestsReordered(ctx: EventContext): void {
  let reorder: unknown = readEventRecord(ctx.payload, "reorder").record ?? payloadField(ctx.payload, "reorder");
  if (isObject(reorder) && isObject(reorder.data)) reorder = reorder.data;
  if (!isObject(reorder)) return;
  const folderId = firstId(reorder.folder_id, reorder.folderId);
  if (folderId === undefined || !Array.isArray(reorder.order)) return;
  const order = reorder.order.map(toNumericId).filter((id): id is number => id !== undefined);
  if (order.length === 0 || shouldSkipBroadcast(folderId)) return;
  WorkspaceCache.reorderFolderRequests(ctx.cache, ctx.workspaceId, folderId, order);
}

function exampleCreated(ctx: EventContext): void {
  const { record, meta } = readEventRecord(ctx.payload, "example");
  const requestId = parent(record, meta, "request_id", "requestId");
  if (!record || requestId === undefined) return;
  WorkspaceCache.upsertExample(ctx.cache, ctx.workspaceId, requestId, record);
  const exampleId = toNumericId(record.id);
  if (exampleId !== undefined)
    emitExampleEvent({ workspaceId: ctx.workspaceId, requestId, exampleId, event: "example.created" });
}

function exampleUpdated(ctx: EventContext): void {
  const { record, meta } = readEventRecord(ctx.payload, "example");
  const exampleId = toNumericId(record?.id);
  if (!record || exampleId === undefined) return;
  const requestId = parent(record, meta, "request_id", "requestId");
  const holder = exampleHolder(ctx, exampleId);
  const applyTo = (target: number) => {
    WorkspaceCache.upsertExample(ctx.cache, ctx.workspaceId, target, record);
    ctx.cache.setQueryData<Example>(exampleKey(target, exampleId), (detail) =>
      detail ? mergeExample(detail, record) : normalizeExample(record),
    );
  };
  if (requestId !== undefined && holder !== undefined && requestId !== holder) {
    // Moved to another request: no notice, the tabs follow the tree.
    WorkspaceCache.moveExample(ctx.cache, ctx.workspaceId, exampleId, holder, requestId);
    applyTo(requestId);
    return;
  }
  const target = requestId ?? holder;
  if (target === undefined) return;
  applyTo(target);
  emitExampleEvent({ workspaceId: ctx.workspaceId, requestId: target, exampleId, event: "example.updated" });
}

function exampleDeleted(ctx: EventContext): void {
  const { record, meta } = readEventRecord(ctx.payload, "example");
  const exampleId = firstId(
    record?.id,
    payloadField(ctx.payload, "example_id"),
    payloadField(ctx.payload, "exampleId"),
  );
  if (exampleId === undefined) return;
  const requestId =
    parent(record ?? {}, meta, "request_id", "requestId") ??
    firstId(payloadField(ctx.payload, "request_id"), payloadField(ctx.payload, "requestId"));
  const target = requestId ?? exampleHolder(ctx, exampleId);
  if (target !== undefined) WorkspaceCache.removeExample(ctx.cache, ctx.workspaceId, target, exampleId);
}

function readVariable(ctx: EventContext) {
  const { record, meta } = readEventRecord(ctx.payload, "environment");
  const variable = normalizeEventEnvironment(record);
  if (!record || variable.id === 0) return null;
  const projectId = parent(record, meta, "project_id", "projectId") ?? variableHolder(ctx, variable.id);
  return projectId === undefined ? null : { variable, projectId };
}

function environmentCreated(ctx: EventContext): void {
  const read = readVariable(ctx);
  if (!read) return;
  const { variable, projectId } = read;
  WorkspaceCache.updateProjectEnvironments(ctx.cache, ctx.workspaceId, projectId, (variables) =>
    variables.some((v) => sameId(v.id, variable.id))
      ? variables.map((v) => (sameId(v.id, variable.id) ? variable : v))
      : [...variables, variable],
  );
}

function environmentUpdated(ctx: EventContext): void {
  const read = readVariable(ctx);
  if (!read) return;
  const { variable, projectId } = read;
  WorkspaceCache.updateProjectEnvironments(ctx.cache, ctx.workspaceId, projectId, (variables) =>
    variables.map((v) => (sameId(v.id, variable.id) ? { ...v, ...variable } : v)),
  );
}

function environmentDeleted(ctx: EventContext): void {
  const { record, meta } = readEventRecord(ctx.payload, "environment");
  const id = firstId(record?.id, payloadField(ctx.payload, "id"));
  if (id === undefined) return;
  // A payload that is itself the record and names no project still finds the variable's holder.
  const projectId = (record ? parent(record, meta, "project_id", "projectId") : undefined) ?? variableHolder(ctx, id);
  if (projectId === undefined) return;
  WorkspaceCache.updateProjectEnvironments(ctx.cache, ctx.workspaceId, projectId, (variables) =>
    variables.filter((v) => !sameId(v.id, id)),
  );
}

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
