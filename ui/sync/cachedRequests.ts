// Requests of the cached workspace tree: added, removed, moved, merged with a saved record and
// reordered within their folder.
import type { QueryClient } from "@tanstack/react-query";
import { keepEquivalentJson } from "../foundation";
import {
  hasMeaningfulAuth,
  normalizeRequest,
  sortRequests,
  workspaceTreeKey,
  type Folder,
  type ServiceRequest,
  type WorkspaceTree,
} from "../service";
import {
  editFolder,
  editRequest,
  findFolderInTree,
  updateWorkspaceTree,
  upsertInto,
  type Json,
  type WorkspaceId,
} from "./cachedTreeEdit";
import { findRequestLocation, sameId, toNumericId } from "./readers";

const addRequest = (folder: Folder, request: ServiceRequest): Folder => ({
  ...folder,
  requests: sortRequests(upsertInto(folder.requests, request, (old, incoming) => ({ ...old, ...incoming }))),
});

export function upsertRequest(client: QueryClient, workspaceId: WorkspaceId, folderId: unknown, record: unknown): void {
  const request = normalizeRequest(record);
  updateWorkspaceTree(client, workspaceId, (tree) =>
    editFolder(tree, folderId, (folder) => addRequest(folder, request)),
  );
}

export function removeRequest(
  client: QueryClient,
  workspaceId: WorkspaceId,
  folderId: unknown,
  requestId: unknown,
): void {
  updateWorkspaceTree(client, workspaceId, (tree) =>
    editFolder(tree, folderId, (folder) => ({
      ...folder,
      requests: folder.requests.filter((r) => !sameId(r.id, requestId)),
    })),
  );
}

function moveRequestInTree(tree: WorkspaceTree, requestId: unknown, targetFolderId: unknown): WorkspaceTree {
  const location = findRequestLocation(tree, requestId);
  if (!location) return tree;
  const request = location.folder.requests.find((r) => sameId(r.id, requestId))!;
  const removed = editFolder(tree, location.folder.id, (folder) => ({
    ...folder,
    requests: folder.requests.filter((r) => !sameId(r.id, requestId)),
  }));
  return editFolder(removed, targetFolderId, (folder) => addRequest(folder, request));
}

export function moveRequest(
  client: QueryClient,
  workspaceId: WorkspaceId,
  requestId: unknown,
  targetFolderId: unknown,
): void {
  updateWorkspaceTree(client, workspaceId, (tree) => moveRequestInTree(tree, requestId, targetFolderId));
}

const CLEARED_AUTH_KINDS = new Set(["none", "no_auth", "noauth", "null"]);

function authCleared(authType: unknown): boolean {
  return (
    authType === null ||
    (typeof authType === "string" && (!authType.trim() || CLEARED_AUTH_KINDS.has(authType.trim().toLowerCase())))
  );
}

const present = (record: Json, key: string) => key in record && record[key] !== undefined;

function updatedRequest(old: ServiceRequest, record: Json): ServiceRequest {
  const next: Json = { ...old, ...record };
  next.examples = Array.isArray(record.examples) && record.examples.length ? record.examples : old.examples;
  next.body = present(record, "body") ? keepEquivalentJson(old.body, record.body) : old.body;
  next.headers = present(record, "headers") ? record.headers : old.headers;
  next.params = present(record, "params") ? record.params : old.params;
  if (authCleared(record.auth_type)) {
    next.auth_type = null;
    next.auth = null;
    next.auth_send = null;
  } else if (!hasMeaningfulAuth(record.auth_type, record.auth) && hasMeaningfulAuth(old.auth_type, old.auth)) {
    next.auth_type = old.auth_type;
    next.auth = old.auth;
    next.auth_send = old.auth_send;
  }
  const request = normalizeRequest(next);
  // What the record does not bring stays as stored, not normalised a second time.
  if (!present(record, "url")) request.url = old.url;
  if (next.examples === old.examples) request.examples = old.examples ?? [];
  return request;
}

/** A saved request merged into the cached one, moved first when it now lives in another folder. */
export function mergeRequestUpdate(
  client: QueryClient,
  workspaceId: WorkspaceId,
  requestId: unknown,
  record: Json,
  options: { toFolderId?: number } = {},
): void {
  updateWorkspaceTree(client, workspaceId, (tree) => {
    const target = options.toFolderId ?? toNumericId(record.folder_id) ?? toNumericId(record.folderId);
    let current = tree;
    const location = findRequestLocation(current, requestId);
    if (target !== undefined && location && !sameId(location.folder.id, target))
      current = moveRequestInTree(current, requestId, target);
    return editRequest(current, requestId, (old) => updatedRequest(old, record));
  });
}

/** Renumbers a folder's requests in the given order; answers the previous order for a rollback. */
export function reorderFolderRequests(
  client: QueryClient,
  workspaceId: WorkspaceId,
  folderId: unknown,
  ids: readonly unknown[],
): number[] | null {
  if (workspaceId === null || workspaceId === undefined) return null;
  const tree = client.getQueryData<WorkspaceTree | null>(workspaceTreeKey(workspaceId));
  if (!tree || !sameId(tree.id, workspaceId)) return null;
  const folder = findFolderInTree(tree, folderId);
  if (!folder) return null;
  const sorted = sortRequests(folder.requests);
  const previous = sorted.map((request) => Number(request.id));
  const taken = new Set<ServiceRequest>();
  const ordered: ServiceRequest[] = [];
  for (const id of ids) {
    const request = sorted.find((r) => sameId(r.id, id));
    if (request && !taken.has(request)) {
      taken.add(request);
      ordered.push(request);
    }
  }
  for (const request of sorted) if (!taken.has(request)) ordered.push(request);
  const requests = ordered.map((request, order) => ({ ...request, order }));
  updateWorkspaceTree(client, workspaceId, (t) => editFolder(t, folderId, (f) => ({ ...f, requests })));
  return previous;
}
