// Channel events that change the workspace's shape: the workspace itself (in the cached list
// and tree), its projects and its folders.
import type { QueryClient } from "@tanstack/react-query";
import {
  normalizeProject,
  workspaceTreeKey,
  workspacesQueryKey,
  type Project,
  type WorkspaceList,
  type WorkspaceListItem,
} from "../service";
import { folderPlacementsFromRecord, readEventRecord, sameId, toNumericId } from "./readers";
import * as WorkspaceCache from "./workspaceCache";
import { firstId, parent, payloadField, textOf, textOr, type EventContext } from "./workspaceEventReading";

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

export function workspaceCreated(ctx: EventContext): void {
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

export function workspaceUpdated(ctx: EventContext): void {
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

export function workspaceDeleted(ctx: EventContext): void {
  const other = (w: WorkspaceListItem) => !sameId(w.id, ctx.workspaceId);
  editCachedList(ctx.cache, (list) => ({
    workspaces: list.workspaces.filter(other),
    invited_workspaces: list.invited_workspaces.filter(other),
  }));
  ctx.cache.removeQueries({ queryKey: workspaceTreeKey(ctx.workspaceId), exact: true });
}

export function projectImported(ctx: EventContext): void {
  void ctx.cache.invalidateQueries({ queryKey: workspaceTreeKey(ctx.workspaceId), exact: true });
}

export function projectCreated(ctx: EventContext): void {
  const { record } = readEventRecord(ctx.payload, "project");
  if (!record || toNumericId(record.id) === undefined) return;
  WorkspaceCache.addProject(ctx.cache, ctx.workspaceId, record);
}

export function projectUpdated(ctx: EventContext): void {
  const { record } = readEventRecord(ctx.payload, "project");
  const id = toNumericId(record?.id);
  if (!record || id === undefined) return;
  editProjects(ctx, (projects) =>
    projects.map((p) => (sameId(p.id, id) ? normalizeProject({ ...p, ...record, folders: p.folders }) : p)),
  );
}

export function projectDeleted(ctx: EventContext): void {
  const id = firstId(readEventRecord(ctx.payload, "project").record?.id, payloadField(ctx.payload, "id"));
  if (id === undefined) return;
  editProjects(ctx, (projects) => projects.filter((p) => !sameId(p.id, id)));
}

export function folderCreated(ctx: EventContext): void {
  const { record, meta } = readEventRecord(ctx.payload, "folder");
  if (!record) return;
  const parentId = parent(record, meta, "parent_id", "parentId");
  const projectId = parent(record, meta, "project_id", "projectId");
  if (parentId !== undefined) WorkspaceCache.upsertChildFolder(ctx.cache, ctx.workspaceId, parentId, record);
  else if (projectId !== undefined) WorkspaceCache.upsertRootFolder(ctx.cache, ctx.workspaceId, projectId, record);
}

export function folderUpdated(ctx: EventContext): void {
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

export function folderDeleted(ctx: EventContext): void {
  const id = firstId(readEventRecord(ctx.payload, "folder").record?.id, payloadField(ctx.payload, "id"));
  if (id !== undefined) WorkspaceCache.removeFolder(ctx.cache, ctx.workspaceId, id);
}
