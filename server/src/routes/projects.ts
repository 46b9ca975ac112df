import type { FastifyInstance } from "fastify";
import type { ServiceContext } from "../context.ts";
import { environmentIn, projectFor, workspaceFor } from "../data/access.ts";
import { sql } from "../data/statements.ts";
import { projectTree } from "../data/tree.ts";
import { insertEnvironment, insertProject } from "../data/writes.ts";
import { nowIso } from "../db/database.ts";
import { ok } from "../http/envelope.ts";
import { notFound } from "../http/errors.ts";
import { pathId } from "../http/ids.ts";
import { operation } from "../http/operation.ts";
import { environmentBody, environmentUpdateBody, projectCreateBody, projectUpdateBody } from "../http/schemas.ts";
import { type EnvironmentRow, environmentRecord } from "../records.ts";
import { exportProject } from "../transfer/export.ts";

export function projectRoutes(app: FastifyInstance, ctx: ServiceContext): void {
  // A project named in a workspace path must belong to that workspace.
  const projectInWorkspace = (member: Parameters<typeof projectFor>[1], params: Record<string, string>) => {
    const w = workspaceFor(ctx.db, member, pathId(params.workspaceId, "Workspace"));
    const p = projectFor(ctx.db, member, pathId(params.projectId, "Project"));
    if (p.workspace_id !== w.id) throw notFound("Project");
    return p;
  };

  operation<{ name: string; color?: string | null }>(app, ctx, {
    name: "createProject",
    method: "POST",
    url: "/workspace/:workspaceId/projects",
    body: projectCreateBody,
    writes: true,
    handler: ({ member, params, body, change, reply }) =>
      change((emit) => {
        const w = workspaceFor(ctx.db, member, pathId(params.workspaceId, "Workspace"));
        const id = insertProject(ctx.db, w.id, body.name.trim(), body.color ?? "");
        const record = projectTree(ctx.db, id);
        emit(w.id, "project.created", { project: record });
        reply.code(201);
        return ok(record, "Project created.");
      }),
  });

  operation<{ name?: string; color?: string | null }>(app, ctx, {
    name: "updateProject",
    method: "PATCH",
    url: "/workspace/:workspaceId/projects/:projectId",
    body: projectUpdateBody,
    writes: true,
    handler: ({ member, params, body, change }) =>
      change((emit) => {
        const p = projectInWorkspace(member, params);
        sql(ctx.db, "UPDATE projects SET name = ?, color = ?, updated_at = ? WHERE id = ?").run(
          body.name?.trim() ?? p.name,
          body.color ?? p.color,
          nowIso(),
          p.id,
        );
        const record = projectTree(ctx.db, p.id);
        emit(p.workspace_id, "project.updated", { project: record });
        return ok(record, "Project updated.");
      }),
  });

  operation(app, ctx, {
    name: "deleteProject",
    method: "DELETE",
    url: "/workspace/:workspaceId/projects/:projectId",
    writes: true,
    handler: ({ member, params, change }) =>
      change((emit) => {
        const p = projectInWorkspace(member, params);
        sql(ctx.db, "DELETE FROM projects WHERE id = ?").run(p.id);
        emit(p.workspace_id, "project.deleted", { project: { id: p.id, workspace_id: p.workspace_id }, id: p.id });
        return ok({ id: p.id }, "Project deleted.");
      }),
  });

  operation(app, ctx, {
    name: "exportProject",
    method: "GET",
    url: "/workspace/:workspaceId/projects/:projectId/export",
    handler: ({ member, params }) => ok(exportProject(projectTree(ctx.db, projectInWorkspace(member, params).id))),
  });

  const envRow = (id: number) => sql(ctx.db, "SELECT * FROM environments WHERE id = ?").get(id) as EnvironmentRow;

  operation<{ name: string; value?: string | null }>(app, ctx, {
    name: "createEnvironment",
    method: "POST",
    url: "/project/:projectId/environments",
    body: environmentBody,
    writes: true,
    handler: ({ member, params, body, change, reply }) =>
      change((emit) => {
        const p = projectFor(ctx.db, member, pathId(params.projectId, "Project"));
        const record = environmentRecord(envRow(insertEnvironment(ctx.db, p.id, body.name.trim(), body.value ?? "")));
        emit(p.workspace_id, "environment.created", { environment: record });
        reply.code(201);
        return ok(record, "Variable created.");
      }),
  });

  operation<{ name?: string; value?: string | null }>(app, ctx, {
    name: "updateEnvironment",
    method: "PATCH",
    url: "/project/:projectId/environments/:envId",
    body: environmentUpdateBody,
    writes: true,
    handler: ({ member, params, body, change }) =>
      change((emit) => {
        const p = projectFor(ctx.db, member, pathId(params.projectId, "Project"));
        const e = environmentIn(ctx.db, p.id, pathId(params.envId, "Environment"));
        sql(ctx.db, "UPDATE environments SET name = ?, value = ?, updated_at = ? WHERE id = ?").run(
          body.name?.trim() ?? e.name,
          body.value ?? (body.value === null ? "" : e.value),
          nowIso(),
          e.id,
        );
        const record = environmentRecord(envRow(e.id));
        emit(p.workspace_id, "environment.updated", { environment: record });
        return ok(record, "Variable updated.");
      }),
  });

  operation(app, ctx, {
    name: "deleteEnvironment",
    method: "DELETE",
    url: "/project/:projectId/environments/:envId",
    writes: true,
    handler: ({ member, params, change }) =>
      change((emit) => {
        const p = projectFor(ctx.db, member, pathId(params.projectId, "Project"));
        const e = environmentIn(ctx.db, p.id, pathId(params.envId, "Environment"));
        sql(ctx.db, "DELETE FROM environments WHERE id = ?").run(e.id);
        emit(p.workspace_id, "environment.deleted", { environment: { id: e.id, project_id: p.id }, id: e.id });
        return ok({ id: e.id }, "Variable deleted.");
      }),
  });
}
