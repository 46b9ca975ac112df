// Channel events on requests and their examples: the cached tree and example details changed,
// and the open editors told through the sync listeners.
import { exampleKey, isObject, normalizeExample, type Example, type WorkspaceTree } from "../service";
import { findRequestLocation, mergeExample, readEventRecord, sameId, toNumericId } from "./readers";
import { cancelPending, emitExampleEvent, emitRequestEvent, shouldSkipBroadcast } from "./syncListeners";
import * as WorkspaceCache from "./workspaceCache";
import { cachedTree, firstId, parent, payloadField, type EventContext } from "./workspaceEventReading";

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

export function requestCreated(ctx: EventContext): void {
  const { record, meta } = readEventRecord(ctx.payload, "request");
  const folderId = parent(record, meta, "folder_id", "folderId");
  if (!record || folderId === undefined) return;
  // A local reorder of this folder that waits to be saved would drop the new request's place.
  cancelPending(folderId);
  WorkspaceCache.upsertRequest(ctx.cache, ctx.workspaceId, folderId, record);
  const requestId = toNumericId(record.id);
  if (requestId !== undefined) emitRequestEvent({ workspaceId: ctx.workspaceId, requestId, event: "request.created" });
}

export function requestUpdated(ctx: EventContext): void {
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

export function requestDeleted(ctx: EventContext): void {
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

export function requestsReordered(ctx: EventContext): void {
  let reorder: unknown = readEventRecord(ctx.payload, "reorder").record ?? payloadField(ctx.payload, "reorder");
  if (isObject(reorder) && isObject(reorder.data)) reorder = reorder.data;
  if (!isObject(reorder)) return;
  const folderId = firstId(reorder.folder_id, reorder.folderId);
  if (folderId === undefined || !Array.isArray(reorder.order)) return;
  const order = reorder.order.map(toNumericId).filter((id): id is number => id !== undefined);
  if (order.length === 0 || shouldSkipBroadcast(folderId)) return;
  WorkspaceCache.reorderFolderRequests(ctx.cache, ctx.workspaceId, folderId, order);
}

export function exampleCreated(ctx: EventContext): void {
  const { record, meta } = readEventRecord(ctx.payload, "example");
  const requestId = parent(record, meta, "request_id", "requestId");
  if (!record || requestId === undefined) return;
  WorkspaceCache.upsertExample(ctx.cache, ctx.workspaceId, requestId, record);
  const exampleId = toNumericId(record.id);
  if (exampleId !== undefined)
    emitExampleEvent({ workspaceId: ctx.workspaceId, requestId, exampleId, event: "example.created" });
}

export function exampleUpdated(ctx: EventContext): void {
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

export function exampleDeleted(ctx: EventContext): void {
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
