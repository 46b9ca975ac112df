// The cached workspace tree edited in place: the primitive under every edit, which builds a new
// tree and stores it in one synchronous replacement, re-normalised so that every folder's
// requests stay sorted, and the path edits the operations are made of.
import type { QueryClient } from "@tanstack/react-query";
import {
  normalizeFolder,
  normalizeProject,
  normalizeWorkspaceTree,
  sortRequests,
  workspaceTreeKey,
  type Folder,
  type Project,
  type ServiceRequest,
  type WorkspaceTree,
} from "../service";
import { sameId } from "./readers";

export type Json = Record<string, unknown>;
export type WorkspaceId = number | string | null | undefined;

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
export function mapKeep<T>(list: T[], edit: (item: T) => T): T[] {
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

export const editProjectFolders = (tree: WorkspaceTree, edit: (folders: Folder[]) => Folder[]): WorkspaceTree => {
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
export function editFolder(tree: WorkspaceTree, folderId: unknown, edit: (folder: Folder) => Folder): WorkspaceTree {
  return editProjectFolders(tree, (folders) => mapFolders(folders, (f) => (sameId(f.id, folderId) ? edit(f) : f)));
}

export function editRequest(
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

export function upsertInto<T extends { id: unknown }>(list: T[], record: T, merge: (old: T, incoming: T) => T): T[] {
  const index = list.findIndex((item) => sameId(item.id, record.id));
  if (index < 0) return [...list, record];
  return list.map((item, i) => (i === index ? merge(item, record) : item));
}

function findFolder(folders: Folder[], folderId: unknown): Folder | null {
  for (const folder of folders) {
    if (sameId(folder.id, folderId)) return folder;
    const found = findFolder(folder.children, folderId);
    if (found) return found;
  }
  return null;
}

export function findFolderInTree(tree: WorkspaceTree, folderId: unknown): Folder | null {
  for (const project of tree.projects) {
    const found = findFolder(project.folders, folderId);
    if (found) return found;
  }
  return null;
}
