// Projects and folders of the cached workspace tree: added (from the creator's answer or the
// channel's echo), removed, moved, renamed, and placed where an event says a folder now sits.
import type { QueryClient } from "@tanstack/react-query";
import {
  normalizeFolder,
  normalizeProject,
  workspaceTreeKey,
  type Folder,
  type Project,
  type WorkspaceTree,
} from "../service";
import {
  editFolder,
  editProjectFolders,
  findFolderInTree,
  mapKeep,
  updateWorkspaceTree,
  upsertInto,
  type Json,
  type WorkspaceId,
} from "./cachedTreeEdit";
import { findFolderPlacement, sameId, type FolderDestination, type FolderPlacement } from "./readers";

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
