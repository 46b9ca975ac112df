// The cached workspace tree edited in place: each operation builds a new tree and stores it in
// one synchronous replacement, re-normalised so that every folder's requests stay sorted.
import type { QueryClient } from "@tanstack/react-query";
import { keepEquivalentJson } from "../foundation";
import {
  normalizeExample,
  normalizeFolder,
  normalizeProject,
  normalizeRequest,
  normalizeWorkspaceTree,
  hasMeaningfulAuth,
  sortRequests,
  workspaceTreeKey,
  workspacesQueryKey,
  type Example,
  type Folder,
  type Project,
  type ProjectVariable,
  type ServiceRequest,
  type WorkspaceList,
  type WorkspaceTree,
} from "../service";
import {
  findFolderPlacement,
  findRequestLocation,
  mergeExample,
  sameId,
  toNumericId,
  type FolderDestination,
  type FolderPlacement,
} from "./readers";

type Json = Record<string, unknown>;
type WorkspaceId = number | string | null | undefined;

/** The primitive under every tree edit; nothing happens when the workspace's tree is not cached. */
export function updateWorkspaceTree(
  client: QueryClient,
  workspaceId: WorkspaceId,
  edit: (tree: WorkspaceTree) => WorkspaceTree,
): void {
  if (workspaceId === null || workspaceId === undefined) return;
  const key = workspaceTreeKey(workspaceId);
  const tree = client.getQueryData<WorkspaceTree | null>(key);
  if (!tree || !sameId(tree.id, workspaceId)) return;
  const edited = edit(tree);
  if (edited !== tree) client.setQueryData(key, settleTree(edited, tree));
}

// Edits rebuild only the path to what changed and keep every untouched part as it was, so a
// stored tree is normalised again only where it changed: what is unchanged is normal already.
// That keeps one event on a large tree cheap, and the cache's comparison of old and new short.

/** A list mapped item by item; the list itself when no item changed. */
function mapKeep<T>(list: T[], edit: (item: T) => T): T[] {
  let changed = false;
  const next = list.map((item) => {
    const edited = edit(item);
    if (edited !== item) changed = true;
    return edited;
  });
  return changed ? next : list;
}

/** The items with their normal form: those the old list holds stay, others are normalised against their old self. */
function settleList<T extends { id: unknown }>(
  items: T[],
  old: readonly T[] | undefined,
  settle: (item: T, before: T | undefined) => T,
): T[] {
  if (items === old) return items;
  const kept = new Set(old);
  const byId = new Map((old ?? []).map((item) => [String(item.id), item]));
  return items.map((item) => (kept.has(item) ? item : settle(item, byId.get(String(item.id)))));
}

// Requests are normalised once, by the operation that brings them in (normalising a stored URL
// again would take one more backslash off an escaped brace); here they are only sorted.
function settleFolder(folder: Folder, before: Folder | undefined): Folder {
  const requests = folder.requests === before?.requests ? folder.requests : sortRequests(folder.requests);
  return {
    ...normalizeFolder({ ...folder, children: [], requests: [] }),
    children: settleList(folder.children, before?.children, settleFolder),
    requests,
  };
}

function settleProject(project: Project, before: Project | undefined): Project {
  return {
    ...normalizeProject({ ...project, folders: [] }),
    folders: settleList(project.folders, before?.folders, settleFolder),
  };
}

function settleTree(tree: WorkspaceTree, before: WorkspaceTree): WorkspaceTree {
  return {
    ...normalizeWorkspaceTree({ ...tree, projects: [] }),
    projects: settleList(tree.projects, before.projects, settleProject),
  };
}

const editProjectFolders = (tree: WorkspaceTree, edit: (folders: Folder[]) => Folder[]): WorkspaceTree => {
  const projects = mapKeep(tree.projects, (project) => {
    const folders = edit(project.folders);
    return folders === project.folders ? project : { ...project, folders };
  });
  return projects === tree.projects ? tree : { ...tree, projects };
};

const mapFolders = (folders: Folder[], edit: (folder: Folder) => Folder): Folder[] =>
  mapKeep(folders, (folder) => {
    const edited = edit(folder);
    if (edited !== folder) return edited;
    const children = mapFolders(folder.children, edit);
    return children === folder.children ? folder : { ...folder, children };
  });

/** Applies an edit to the folder with the given id, wherever it sits; the search stops at a match. */
function editFolder(tree: WorkspaceTree, folderId: unknown, edit: (folder: Folder) => Folder): WorkspaceTree {
  return editProjectFolders(tree, (folders) => mapFolders(folders, (f) => (sameId(f.id, folderId) ? edit(f) : f)));
}

function editRequest(
  tree: WorkspaceTree,
  requestId: unknown,
  edit: (request: ServiceRequest) => ServiceRequest,
): WorkspaceTree {
  const inFolder = (folder: Folder): Folder => {
    const requests = mapKeep(folder.requests, (request) => (sameId(request.id, requestId) ? edit(request) : request));
    const children = mapKeep(folder.children, inFolder);
    return requests === folder.requests && children === folder.children ? folder : { ...folder, requests, children };
  };
  return editProjectFolders(tree, (folders) => mapKeep(folders, inFolder));
}

function upsertInto<T extends { id: unknown }>(list: T[], record: T, merge: (old: T, incoming: T) => T): T[] {
  const index = list.findIndex((item) => sameId(item.id, record.id));
  if (index < 0) return [...list, record];
  return list.map((item, i) => (i === index ? merge(item, record) : item));
}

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

function findFolder(folders: Folder[], folderId: unknown): Folder | null {
  for (const folder of folders) {
    if (sameId(folder.id, folderId)) return folder;
    const found = findFolder(folder.children, folderId);
    if (found) return found;
  }
  return null;
}

function findFolderInTree(tree: WorkspaceTree, folderId: unknown): Folder | null {
  for (const project of tree.projects) {
    const found = findFolder(project.folders, folderId);
    if (found) return found;
  }
  return null;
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

/**
 * A created project, from the creator's answer or the channel's echo, whichever comes first: it
 * is added at the end unless a project with its id is there already.
 */
export function addProject(client: QueryClient, workspaceId: WorkspaceId, record: Json): void {
  const project = normalizeProject({ ...record, folders: Array.isArray(record.folders) ? record.folders : [] });
  updateWorkspaceTree(client, workspaceId, (tree) =>
    tree.projects.some((p) => sameId(p.id, project.id)) ? tree : { ...tree, projects: [...tree.projects, project] },
  );
}

const mergeFolder = (old: Folder, incoming: Folder): Folder => ({ ...old, ...incoming });

export function upsertRootFolder(
  client: QueryClient,
  workspaceId: WorkspaceId,
  projectId: unknown,
  record: unknown,
): void {
  const folder = normalizeFolder(record);
  updateWorkspaceTree(client, workspaceId, (tree) => addRootFolder(tree, projectId, folder));
}

function addRootFolder(tree: WorkspaceTree, projectId: unknown, folder: Folder): WorkspaceTree {
  return {
    ...tree,
    projects: tree.projects.map((project): Project =>
      sameId(project.id, projectId)
        ? { ...project, folders: upsertInto(project.folders, folder, mergeFolder) }
        : project,
    ),
  };
}

function addChildFolder(tree: WorkspaceTree, parentFolderId: unknown, folder: Folder): WorkspaceTree {
  return editFolder(tree, parentFolderId, (parent) => ({
    ...parent,
    children: upsertInto(parent.children, folder, mergeFolder),
  }));
}

export function upsertChildFolder(
  client: QueryClient,
  workspaceId: WorkspaceId,
  parentFolderId: unknown,
  record: unknown,
): void {
  const folder = normalizeFolder(record);
  updateWorkspaceTree(client, workspaceId, (tree) => addChildFolder(tree, parentFolderId, folder));
}

function withoutFolder(folders: Folder[], folderId: unknown): Folder[] {
  const left = folders.filter((folder) => !sameId(folder.id, folderId));
  return mapKeep(left.length === folders.length ? folders : left, (folder) => {
    const children = withoutFolder(folder.children, folderId);
    return children === folder.children ? folder : { ...folder, children };
  });
}

function removeFolderFromTree(tree: WorkspaceTree, folderId: unknown): WorkspaceTree {
  return editProjectFolders(tree, (folders) => withoutFolder(folders, folderId));
}

export function removeFolder(client: QueryClient, workspaceId: WorkspaceId, folderId: unknown): void {
  updateWorkspaceTree(client, workspaceId, (tree) => removeFolderFromTree(tree, folderId));
}

function moveFolderInTree(tree: WorkspaceTree, folderId: unknown, destination: FolderDestination): WorkspaceTree {
  const folder = findFolderInTree(tree, folderId);
  if (!folder) return tree;
  const detached = removeFolderFromTree(tree, folderId);
  return destination.kind === "project"
    ? addRootFolder(detached, destination.projectId, folder)
    : addChildFolder(detached, destination.parentFolderId, folder);
}

export function moveFolder(
  client: QueryClient,
  workspaceId: WorkspaceId,
  folderId: unknown,
  destination: FolderDestination,
): void {
  updateWorkspaceTree(client, workspaceId, (tree) => moveFolderInTree(tree, folderId, destination));
}

export function renameFolderInTree(
  client: QueryClient,
  workspaceId: WorkspaceId,
  folderId: unknown,
  name: string,
): void {
  updateWorkspaceTree(client, workspaceId, (tree) => editFolder(tree, folderId, (folder) => ({ ...folder, name })));
}

/** Moves a folder where an event says it now sits; true when it moved. */
export function applyFolderPlacement(
  client: QueryClient,
  workspaceId: WorkspaceId,
  placement: FolderPlacement,
): boolean {
  if (placement.parentId === undefined || workspaceId === null || workspaceId === undefined) return false;
  const tree = client.getQueryData<WorkspaceTree | null>(workspaceTreeKey(workspaceId));
  const current = tree && sameId(tree.id, workspaceId) ? findFolderPlacement(tree, placement.folderId) : null;
  let target: FolderDestination | null = null;
  if (placement.parentId === null) {
    const projectId = placement.projectId ?? current?.projectId;
    if (projectId !== undefined && projectId !== null) target = { kind: "project", projectId };
  } else {
    target = { kind: "folder", parentFolderId: placement.parentId };
  }
  if (!target) return false;
  const differs =
    target.kind === "project"
      ? current?.kind !== "project" || current.projectId !== target.projectId
      : current?.kind !== "folder" || current.parentFolderId !== target.parentFolderId;
  if (!differs) return false;
  moveFolder(client, workspaceId, placement.folderId, target);
  if (placement.name !== undefined) renameFolderInTree(client, workspaceId, placement.folderId, placement.name);
  return true;
}

function editExamples(
  tree: WorkspaceTree,
  requestId: unknown,
  edit: (examples: Example[]) => Example[],
): WorkspaceTree {
  return editRequest(tree, requestId, (request) => ({ ...request, examples: edit(request.examples ?? []) }));
}

export function upsertExample(
  client: QueryClient,
  workspaceId: WorkspaceId,
  requestId: unknown,
  record: unknown,
): void {
  const example = normalizeExample(record);
  updateWorkspaceTree(client, workspaceId, (tree) =>
    editExamples(tree, requestId, (examples) =>
      upsertInto(examples, example, (old, incoming) => mergeExample(old, incoming)),
    ),
  );
}

export function removeExample(
  client: QueryClient,
  workspaceId: WorkspaceId,
  requestId: unknown,
  exampleId: unknown,
): void {
  updateWorkspaceTree(client, workspaceId, (tree) =>
    editExamples(tree, requestId, (examples) => examples.filter((e) => !sameId(e.id, exampleId))),
  );
}

export function moveExample(
  client: QueryClient,
  workspaceId: WorkspaceId,
  exampleId: unknown,
  fromRequestId: unknown,
  toRequestId: unknown,
): void {
  updateWorkspaceTree(client, workspaceId, (tree) => {
    const source = findRequestLocation(tree, fromRequestId)?.folder.requests.find((r) => sameId(r.id, fromRequestId));
    const example = source?.examples?.find((e) => sameId(e.id, exampleId));
    if (!example) return tree;
    const taken = editExamples(tree, fromRequestId, (examples) => examples.filter((e) => !sameId(e.id, exampleId)));
    return editExamples(taken, toRequestId, (examples) => [...examples, example]);
  });
}

export function updateProjectEnvironments(
  client: QueryClient,
  workspaceId: WorkspaceId,
  projectId: unknown,
  edit: (variables: ProjectVariable[]) => ProjectVariable[],
): void {
  updateWorkspaceTree(client, workspaceId, (tree) => ({
    ...tree,
    projects: tree.projects.map((project) =>
      sameId(project.id, projectId) ? { ...project, environments: edit(project.environments ?? []) } : project,
    ),
  }));
}

export function setWorkspaceList(client: QueryClient, edit: (list: WorkspaceList | undefined) => WorkspaceList): void {
  client.setQueryData<WorkspaceList>(workspacesQueryKey, (list) => edit(list));
}
