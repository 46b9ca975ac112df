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
import { copyFolder, copyName, insertFolder } from "../data/writes.ts";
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

// Root folders live under /project/{id}/folders, sub-folders under /folder/{id}/children;
// both kinds share creation, update (rename or move), deletion and duplication.
export function folderRoutes(app: FastifyInstance, ctx: ServiceContext): void {
  const db = ctx.db;

  const rootIn = (member: MemberRow, params: Record<string, string>) => {
    const p = projectFor(db, member, pathId(params.projectId, "Project"));
    const { folder, workspaceId } = folderFor(db, member, pathId(params.folderId, "Folder"));
    if (folder.project_id !== p.id) throw notFound("Folder");
    return { folder, workspaceId };
  };
  const childIn = (member: MemberRow, params: Record<string, string>) => {
    const parent = folderFor(db, member, pathId(params.folderId, "Folder")).folder;
    const { folder, workspaceId } = folderFor(db, member, pathId(params.childId, "Folder"));
    if (folder.parent_id !== parent.id) throw notFound("Folder");
    return { folder, workspaceId };
  };

  // A folder (with `levels` levels of its own) placed under `parentId` must stay within the limit.
  const mustFit = (parentId: number | null, levels: number, field: string) => {
    if ((parentId === null ? 0 : folderLevel(db, parentId)) + levels > MAX_FOLDER_LEVELS) {
      throw invalidField(field, `Folders nest at most ${MAX_FOLDER_LEVELS} levels deep.`);
    }
  };

  const update = ({ member, body, change }: Call<FolderUpdate>, target: { folder: FolderRow; workspaceId: number }) =>
    change((emit) => {
      const { folder, workspaceId } = target;
      const moving = body.parent_id !== undefined || body.project_id !== undefined;
      if (moving) {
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
        mustFit(parentId, subtreeLevels(db, folder.id), "parent_id");
        if (projectId !== folder.project_id) {
          for (const id of folderSubtreeIds(db, folder.id))
            sql(db, "UPDATE folders SET project_id = ? WHERE id = ?").run(projectId, id);
        }
        const pos = (
          sql(
            db,
            "SELECT COALESCE(MAX(position), -1) + 1 AS p FROM folders WHERE project_id = ? AND parent_id IS ?",
          ).get(projectId, parentId) as { p: number }
        ).p;
        sql(db, "UPDATE folders SET parent_id = ?, position = ? WHERE id = ?").run(parentId, pos, folder.id);
      }
      if (body.name !== undefined) sql(db, "UPDATE folders SET name = ? WHERE id = ?").run(body.name.trim(), folder.id);
      sql(db, "UPDATE folders SET updated_at = ? WHERE id = ?").run(nowIso(), folder.id);
      const record = folderShallow(db, folder.id);
      emit(workspaceId, "folder.updated", { folder: record });
      return ok(record, moving ? "Folder moved." : "Folder updated.");
    });

  const remove = ({ change }: Call<unknown>, target: { folder: FolderRow; workspaceId: number }) =>
    change((emit) => {
      const { folder, workspaceId } = target;
      sql(db, "DELETE FROM folders WHERE id = ?").run(folder.id);
      emit(workspaceId, "folder.deleted", {
        folder: { id: folder.id, project_id: folder.project_id, parent_id: folder.parent_id },
        id: folder.id,
      });
      return ok({ id: folder.id }, "Folder deleted.");
    });

  const duplicate = (
    { member, body, change, reply }: Call<{ parent_id?: number | null; name?: string }>,
    target: { folder: FolderRow; workspaceId: number },
  ) =>
    change((emit) => {
      const { folder, workspaceId } = target;
      const parentId = body.parent_id === undefined ? folder.parent_id : body.parent_id;
      let projectId = folder.project_id;
      if (parentId !== null) {
        const dest = folderFor(db, member, parentId);
        if (dest.workspaceId !== workspaceId)
          throw invalidField("parent_id", "A folder is copied only within its workspace.");
        projectId = dest.folder.project_id;
      }
      mustFit(parentId, subtreeLevels(db, folder.id), "parent_id");
      const id = copyFolder(db, folder, projectId, parentId, body.name?.trim() ?? copyName(folder.name));
      const record = folderTree(db, id);
      emit(workspaceId, "folder.created", { folder: record });
      reply.code(201);
      return ok(record, "Folder duplicated.");
    });

  const create = (
    { body, change, reply }: Call<{ name: string }>,
    place: () => { projectId: number; parentId: number | null; workspaceId: number },
  ) =>
    change((emit) => {
      const { projectId, parentId, workspaceId } = place();
      const record = folderTree(db, insertFolder(db, projectId, parentId, body.name.trim()));
      emit(workspaceId, "folder.created", { folder: record });
      reply.code(201);
      return ok(record, "Folder created.");
    });

  operation<{ name: string }>(app, ctx, {
    name: "createFolder",
    method: "POST",
    url: "/project/:projectId/folders",
    body: nameBody,
    writes: true,
    handler: (call) =>
      create(call, () => {
        const p = projectFor(db, call.member, pathId(call.params.projectId, "Project"));
        return { projectId: p.id, parentId: null, workspaceId: p.workspace_id };
      }),
  });
  operation<FolderUpdate>(app, ctx, {
    name: "updateFolder",
    method: "PATCH",
    url: "/project/:projectId/folders/:folderId",
    body: folderUpdateBody,
    writes: true,
    handler: (call) => update(call, rootIn(call.member, call.params)),
  });
  operation(app, ctx, {
    name: "deleteFolder",
    method: "DELETE",
    url: "/project/:projectId/folders/:folderId",
    writes: true,
    handler: (call) => remove(call, rootIn(call.member, call.params)),
  });
  operation<{ parent_id?: number | null }>(app, ctx, {
    name: "duplicateFolder",
    method: "POST",
    url: "/project/:projectId/folders/:folderId/duplicate",
    body: duplicateFolderBody,
    writes: true,
    handler: (call) => duplicate(call, rootIn(call.member, call.params)),
  });

  operation<{ name: string }>(app, ctx, {
    name: "createChild",
    method: "POST",
    url: "/folder/:folderId/children",
    body: nameBody,
    writes: true,
    handler: (call) =>
      create(call, () => {
        const { folder, workspaceId } = folderFor(db, call.member, pathId(call.params.folderId, "Folder"));
        mustFit(folder.id, 1, "folder");
        return { projectId: folder.project_id, parentId: folder.id, workspaceId };
      }),
  });
  operation<FolderUpdate>(app, ctx, {
    name: "updateChild",
    method: "PATCH",
    url: "/folder/:folderId/children/:childId",
    body: folderUpdateBody,
    writes: true,
    handler: (call) => update(call, childIn(call.member, call.params)),
  });
  operation(app, ctx, {
    name: "deleteChild",
    method: "DELETE",
    url: "/folder/:folderId/children/:childId",
    writes: true,
    handler: (call) => remove(call, childIn(call.member, call.params)),
  });
  operation<{ parent_id?: number | null }>(app, ctx, {
    name: "duplicateChildFolder",
    method: "POST",
    url: "/folder/:folderId/children/:childId/duplicate",
    body: duplicateFolderBody,
    writes: true,
    handler: (call) => duplicate(call, childIn(call.member, call.params)),
  });
}
