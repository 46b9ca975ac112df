import type { FastifyInstance } from "fastify";
import type { ServiceContext } from "../context.ts";
import { folderFor, projectFor } from "../data/access.ts";
import { sql } from "../data/statements.ts";
import {
  MAX_FOLDER_LEVELS,
  folderLevel,
  folderShallow,
  folderSubtreeIds,
  folderTree,
  subtreeLevels,
} from "../data/tree.ts";
import { copyFolder, copyName, insertFolder, nextFolderPosition } from "../data/writes.ts";
import type { Db } from "../db/database.ts";
import { nowIso } from "../db/database.ts";
import { ok } from "../http/envelope.ts";
import { invalidField, notFound } from "../http/errors.ts";
import { pathId } from "../http/ids.ts";
import { type Call, operation } from "../http/operation.ts";
import { duplicateFolderBody, folderUpdateBody, nameBody } from "../http/schemas.ts";
import type { FolderRow, MemberRow } from "../records.ts";

interface FolderUpdate {
  name?: string;
  parent_id?: number | null;
  project_id?: number;
}
interface Target {
  folder: FolderRow;
  workspaceId: number;
}
interface Place {
  projectId: number;
  parentId: number | null;
  workspaceId: number;
}

// Root folders live under /project/{id}/folders, sub-folders under /folder/{id}/children;
// both kinds share creation, update (rename or move), deletion and duplication.

function rootIn(db: Db, member: MemberRow, params: Record<string, string>): Target {
  const p = projectFor(db, member, pathId(params.projectId, "Project"));
  const { folder, workspaceId } = folderFor(db, member, pathId(params.folderId, "Folder"));
  if (folder.project_id !== p.id) throw notFound("Folder");
  return { folder, workspaceId };
}

function childIn(db: Db, member: MemberRow, params: Record<string, string>): Target {
  const parent = folderFor(db, member, pathId(params.folderId, "Folder")).folder;
  const { folder, workspaceId } = folderFor(db, member, pathId(params.childId, "Folder"));
  if (folder.parent_id !== parent.id) throw notFound("Folder");
  return { folder, workspaceId };
}

// A folder (with `levels` levels of its own) placed under `parentId` must stay within the limit.
function mustFit(db: Db, parentId: number | null, levels: number, field: string) {
  if ((parentId === null ? 0 : folderLevel(db, parentId)) + levels > MAX_FOLDER_LEVELS) {
    throw invalidField(field, `Folders nest at most ${MAX_FOLDER_LEVELS} levels deep.`);
  }
}

function rootPlace(db: Db, { member, params }: Call<unknown>): Place {
  const p = projectFor(db, member, pathId(params.projectId, "Project"));
  return { projectId: p.id, parentId: null, workspaceId: p.workspace_id };
}

function childPlace(db: Db, { member, params }: Call<unknown>): Place {
  const { folder, workspaceId } = folderFor(db, member, pathId(params.folderId, "Folder"));
  mustFit(db, folder.id, 1, "folder");
  return { projectId: folder.project_id, parentId: folder.id, workspaceId };
}

function create(db: Db, call: Call<{ name: string }>, place: (db: Db, call: Call<unknown>) => Place) {
  return call.change((emit) => {
    const { projectId, parentId, workspaceId } = place(db, call);
    const record = folderTree(db, insertFolder(db, projectId, parentId, call.body.name.trim()));
    emit(workspaceId, "folder.created", { folder: record });
    call.reply.code(201);
    return ok(record, "Folder created.");
  });
}

// Moves the folder (and its subtree, when it changes project) to the end of its new parent.
function move(db: Db, member: MemberRow, body: FolderUpdate, { folder, workspaceId }: Target) {
  const projectId = body.project_id ?? folder.project_id;
  const project = projectFor(db, member, projectId);
  if (project.workspace_id !== workspaceId)
    throw invalidField("project_id", "A folder moves only within its workspace.");
  const parentId = body.parent_id === undefined ? folder.parent_id : body.parent_id;
  if (parentId !== null) {
    const parent = folderFor(db, member, parentId).folder;
    if (parent.project_id !== projectId)
      throw invalidField("parent_id", "The destination folder is not in that project.");
    if (folderSubtreeIds(db, folder.id).has(parentId))
      throw invalidField("parent_id", "A folder cannot move into itself.");
  }
  mustFit(db, parentId, subtreeLevels(db, folder.id), "parent_id");
  if (projectId !== folder.project_id) {
    for (const id of folderSubtreeIds(db, folder.id))
      sql(db, "UPDATE folders SET project_id = ? WHERE id = ?").run(projectId, id);
  }
  sql(db, "UPDATE folders SET parent_id = ?, position = ? WHERE id = ?").run(
    parentId,
    nextFolderPosition(db, projectId, parentId),
    folder.id,
  );
}

function update(db: Db, { member, body, change }: Call<FolderUpdate>, target: Target) {
  return change((emit) => {
    const { folder, workspaceId } = target;
    const moving = body.parent_id !== undefined || body.project_id !== undefined;
    if (moving) move(db, member, body, target);
    if (body.name !== undefined) sql(db, "UPDATE folders SET name = ? WHERE id = ?").run(body.name.trim(), folder.id);
    sql(db, "UPDATE folders SET updated_at = ? WHERE id = ?").run(nowIso(), folder.id);
    const record = folderShallow(db, folder.id);
    emit(workspaceId, "folder.updated", { folder: record });
    return ok(record, moving ? "Folder moved." : "Folder updated.");
  });
}

function remove(db: Db, { change }: Call<unknown>, { folder, workspaceId }: Target) {
  return change((emit) => {
    sql(db, "DELETE FROM folders WHERE id = ?").run(folder.id);
    emit(workspaceId, "folder.deleted", {
      folder: { id: folder.id, project_id: folder.project_id, parent_id: folder.parent_id },
      id: folder.id,
    });
    return ok({ id: folder.id }, "Folder deleted.");
  });
}

function duplicate(
  db: Db,
  { member, body, change, reply }: Call<{ parent_id?: number | null; name?: string }>,
  { folder, workspaceId }: Target,
) {
  return change((emit) => {
    const parentId = body.parent_id === undefined ? folder.parent_id : body.parent_id;
    let projectId = folder.project_id;
    if (parentId !== null) {
      const dest = folderFor(db, member, parentId);
      if (dest.workspaceId !== workspaceId)
        throw invalidField("parent_id", "A folder is copied only within its workspace.");
      projectId = dest.folder.project_id;
    }
    mustFit(db, parentId, subtreeLevels(db, folder.id), "parent_id");
    const id = copyFolder(db, folder, projectId, parentId, body.name?.trim() ?? copyName(folder.name));
    const record = folderTree(db, id);
    emit(workspaceId, "folder.created", { folder: record });
    reply.code(201);
    return ok(record, "Folder duplicated.");
  });
}

const createFolder = (call: Call<{ name: string }>, { db }: ServiceContext) => create(db, call, rootPlace);
const updateFolder = (call: Call<FolderUpdate>, { db }: ServiceContext) =>
  update(db, call, rootIn(db, call.member, call.params));
const deleteFolder = (call: Call<unknown>, { db }: ServiceContext) =>
  remove(db, call, rootIn(db, call.member, call.params));
const duplicateFolder = (call: Call<{ parent_id?: number | null }>, { db }: ServiceContext) =>
  duplicate(db, call, rootIn(db, call.member, call.params));

const createChild = (call: Call<{ name: string }>, { db }: ServiceContext) => create(db, call, childPlace);
const updateChild = (call: Call<FolderUpdate>, { db }: ServiceContext) =>
  update(db, call, childIn(db, call.member, call.params));
const deleteChild = (call: Call<unknown>, { db }: ServiceContext) =>
  remove(db, call, childIn(db, call.member, call.params));
const duplicateChildFolder = (call: Call<{ parent_id?: number | null }>, { db }: ServiceContext) =>
  duplicate(db, call, childIn(db, call.member, call.params));

export function folderRoutes(app: FastifyInstance, ctx: ServiceContext): void {
  const root = "/project/:projectId/folders";
  const child = "/folder/:folderId/children";
  operation(app, ctx, {
    name: "createFolder",
    method: "POST",
    url: root,
    body: nameBody,
    writes: true,
    handler: createFolder,
  });
  operation(app, ctx, {
    name: "updateFolder",
    method: "PATCH",
    url: `${root}/:folderId`,
    body: folderUpdateBody,
    writes: true,
    handler: updateFolder,
  });
  operation(app, ctx, {
    name: "deleteFolder",
    method: "DELETE",
    url: `${root}/:folderId`,
    writes: true,
    handler: deleteFolder,
  });
  operation(app, ctx, {
    name: "duplicateFolder",
    method: "POST",
    url: `${root}/:folderId/duplicate`,
    body: duplicateFolderBody,
    writes: true,
    handler: duplicateFolder,
  });
  operation(app, ctx, {
    name: "createChild",
    method: "POST",
    url: child,
    body: nameBody,
    writes: true,
    handler: createChild,
  });
  operation(app, ctx, {
    name: "updateChild",
    method: "PATCH",
    url: `${child}/:childId`,
    body: folderUpdateBody,
    writes: true,
    handler: updateChild,
  });
  operation(app, ctx, {
    name: "deleteChild",
    method: "DELETE",
    url: `${child}/:childId`,
    writes: true,
    handler: deleteChild,
  });
  operation(app, ctx, {
    name: "duplicateChildFolder",
    method: "POST",
    url: `${child}/:childId/duplicate`,
    body: duplicateFolderBody,
    writes: true,
    handler: duplicateChildFolder,
  });
}
