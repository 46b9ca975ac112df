// Finding requests, folders and projects of a cached workspace tree by id. Projects are searched
// in list order, each folder depth-first with its requests before its sub-folders; the first
// match wins. Ids compare as numbers.
import type { Folder, Project, ServiceRequest, WorkspaceTree } from "../service";
import { sameId } from "../sync";
import type { ExpansionKey, FolderParent } from "./selection";

type Id = number | string;

function searchFolders<T>(
  folders: Folder[],
  visit: (folder: Folder, parent: Folder | null) => T | undefined,
  parent: Folder | null = null,
): T | undefined {
  for (const folder of folders) {
    const found = visit(folder, parent) ?? searchFolders(folder.children, visit, folder);
    if (found !== undefined) return found;
  }
  return undefined;
}

function searchTree<T>(
  tree: WorkspaceTree,
  visit: (folder: Folder, parent: Folder | null, project: Project) => T | undefined,
): T | undefined {
  for (const project of tree.projects) {
    const found = searchFolders(project.folders, (folder, parent) => visit(folder, parent, project));
    if (found !== undefined) return found;
  }
  return undefined;
}

export function findRequestInTree(
  tree: WorkspaceTree,
  requestId: Id,
): { request: ServiceRequest; folderId: number } | null {
  return (
    searchTree(tree, (folder) => {
      const request = folder.requests.find((r) => sameId(r.id, requestId));
      return request ? { request, folderId: Number(folder.id) } : undefined;
    }) ?? null
  );
}

export function findFolderInTree(tree: WorkspaceTree, folderId: Id): Folder | null {
  return searchTree(tree, (folder) => (sameId(folder.id, folderId) ? folder : undefined)) ?? null;
}

export function findProjectInTree(tree: WorkspaceTree, projectId: Id): Project | null {
  return tree.projects.find((p) => sameId(p.id, projectId)) ?? null;
}

export function findFolderParent(tree: WorkspaceTree, folderId: Id): FolderParent | null {
  return (
    searchTree<FolderParent>(tree, (folder, parent, project) => {
      if (!sameId(folder.id, folderId)) return undefined;
      return parent
        ? { kind: "folder", folderId: Number(parent.id) }
        : { kind: "project", projectId: Number(project.id) };
    }) ?? null
  );
}

export function findProjectIdOfFolder(tree: WorkspaceTree, folderId: Id): number | null {
  return (
    searchTree(tree, (folder, _parent, project) => (sameId(folder.id, folderId) ? Number(project.id) : undefined)) ??
    null
  );
}

export interface IdsUnder {
  requestIds: Set<number>;
  folderIds: Set<number>;
}

function collectIds(folder: Folder, into: IdsUnder): IdsUnder {
  into.folderIds.add(Number(folder.id));
  for (const request of folder.requests) into.requestIds.add(Number(request.id));
  for (const child of folder.children) collectIds(child, into);
  return into;
}

/** The folder itself, every folder below it and all their requests. */
export function idsUnderFolder(folder: Folder): IdsUnder {
  return collectIds(folder, { requestIds: new Set(), folderIds: new Set() });
}

/** Every folder and request of the project (the project's own id not included). */
export function idsUnderProject(tree: WorkspaceTree, projectId: Id): IdsUnder {
  const ids: IdsUnder = { requestIds: new Set(), folderIds: new Set() };
  for (const folder of findProjectInTree(tree, projectId)?.folders ?? []) collectIds(folder, ids);
  return ids;
}

function pathTo(folders: Folder[], folderId: Id): Folder[] | null {
  for (const folder of folders) {
    if (sameId(folder.id, folderId)) return [folder];
    const below = pathTo(folder.children, folderId);
    if (below) return [folder, ...below];
  }
  return null;
}

/** The keys that, merged into the expansion map, reveal the folder (and the request's examples). */
export function expansionKeysFor(
  tree: WorkspaceTree,
  folderId: Id,
  requestId?: Id | null,
): Partial<Record<ExpansionKey, true>> {
  const keys: Partial<Record<ExpansionKey, true>> = {};
  const projectId = findProjectIdOfFolder(tree, folderId);
  if (projectId != null) {
    keys[`project:${projectId}`] = true;
    const project = findProjectInTree(tree, projectId);
    for (const folder of pathTo(project?.folders ?? [], folderId) ?? []) keys[`folder:${Number(folder.id)}`] = true;
  }
  if (requestId != null) keys[`req:${Number(requestId)}`] = true;
  return keys;
}

/** The folder is the ancestor itself or lies anywhere below it. */
export function isFolderDescendant(tree: WorkspaceTree, ancestorId: Id, folderId: Id): boolean {
  const ancestor = findFolderInTree(tree, ancestorId);
  return ancestor !== null && pathTo([ancestor], folderId) !== null;
}
