import type { FastifyInstance } from "fastify";
import type { ServiceContext } from "../context.ts";
import { workspaceFor } from "../data/access.ts";
import { workspaceChannel } from "../events.ts";
import { insertId, sql } from "../data/statements.ts";
import { workspaceTree } from "../data/tree.ts";
import type { Db } from "../db/database.ts";
import { nowIso } from "../db/database.ts";
import { ok } from "../http/envelope.ts";
import { pathId } from "../http/ids.ts";
import { type Call, operation } from "../http/operation.ts";
import { nameBody } from "../http/schemas.ts";
import { type WorkspaceRow, workspaceListItem, workspaceRecord } from "../records.ts";

export function slugOf(name: string): string {
  return (
    name
      .toLowerCase()
      .normalize("NFKD")
      .replace(/[^a-z0-9]+/g, "-")
      .replace(/^-+|-+$/g, "")
      .slice(0, 60) || "workspace"
  );
}

export const workspaceRow = (db: Db, id: number) =>
  sql(db, "SELECT * FROM workspaces WHERE id = ?").get(id) as WorkspaceRow;

function listWorkspaces({ member }: Call<unknown>, { db }: ServiceContext) {
  const own = sql(db, "SELECT * FROM workspaces WHERE owner_id = ? ORDER BY id").all(member.id) as WorkspaceRow[];
  const invited = sql(
    db,
    `SELECT DISTINCT w.* FROM workspaces w JOIN invitations i ON i.workspace_id = w.id
     WHERE i.mobile = ? AND i.status = 'accepted' AND w.owner_id <> ? ORDER BY w.id`,
  ).all(member.mobile, member.id) as WorkspaceRow[];
  return ok({ workspaces: own.map(workspaceListItem), invited_workspaces: invited.map(workspaceListItem) });
}

function getWorkspace({ member, params, reply }: Call<unknown>, { db, trees }: ServiceContext) {
  const w = workspaceFor(db, member, pathId(params.workspaceId, "Workspace"));
  const tree = trees.get(w.id, (requestOf) => ok(workspaceTree(db, w, requestOf)));
  return reply.type("application/json; charset=utf-8").send(tree);
}

function createWorkspace({ member, body, change, reply }: Call<{ name: string }>, { db }: ServiceContext) {
  return change((emit) => {
    const now = nowIso();
    const name = body.name.trim();
    const id = insertId(
      sql(db, "INSERT INTO workspaces (owner_id, name, slug, created_at, updated_at) VALUES (?, ?, ?, ?, ?)").run(
        member.id,
        name,
        slugOf(name),
        now,
        now,
      ),
    );
    const record = workspaceRecord(workspaceRow(db, id));
    emit(id, "workspace.created", { workspace: record });
    reply.code(201);
    return ok(record, "Workspace created.");
  });
}

function renameWorkspace({ member, params, body, change }: Call<{ name: string }>, { db }: ServiceContext) {
  return change((emit) => {
    const w = workspaceFor(db, member, pathId(params.workspaceId, "Workspace"), { owner: true });
    const name = body.name.trim();
    sql(db, "UPDATE workspaces SET name = ?, slug = ?, updated_at = ? WHERE id = ?").run(
      name,
      slugOf(name),
      nowIso(),
      w.id,
    );
    const record = workspaceRecord(workspaceRow(db, w.id));
    emit(w.id, "workspace.updated", { workspace: record });
    return ok(record, "Workspace renamed.");
  });
}

function deleteWorkspace({ member, params, change }: Call<unknown>, { db, publisher }: ServiceContext) {
  const id = change((emit) => {
    const w = workspaceFor(db, member, pathId(params.workspaceId, "Workspace"), { owner: true });
    sql(db, "DELETE FROM workspaces WHERE id = ?").run(w.id);
    emit(w.id, "workspace.deleted", { workspace: { id: w.id }, id: w.id });
    return w.id;
  });
  publisher.evict(workspaceChannel(id));
  return ok({ id }, "Workspace deleted.");
}

export function workspaceRoutes(app: FastifyInstance, ctx: ServiceContext): void {
  operation(app, ctx, { name: "listWorkspaces", method: "GET", url: "/workspaces", handler: listWorkspaces });
  operation(app, ctx, { name: "getWorkspace", method: "GET", url: "/workspaces/:workspaceId", handler: getWorkspace });
  operation(app, ctx, {
    name: "createWorkspace",
    method: "POST",
    url: "/workspaces",
    body: nameBody,
    writes: true,
    handler: createWorkspace,
  });
  operation(app, ctx, {
    name: "renameWorkspace",
    method: "PATCH",
    url: "/workspaces/:workspaceId",
    body: nameBody,
    writes: true,
    handler: renameWorkspace,
  });
  operation(app, ctx, {
    name: "deleteWorkspace",
    method: "DELETE",
    url: "/workspaces/:workspaceId",
    writes: true,
    handler: deleteWorkspace,
  });
}
