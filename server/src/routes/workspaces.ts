import type { FastifyInstance } from "fastify";
import type { ServiceContext } from "../context.ts";
import { isMember, workspaceFor } from "../data/access.ts";
import { workspaceChannel } from "../events.ts";
import { memberByMobile } from "../data/members.ts";
import { insertId, sql } from "../data/statements.ts";
import { workspaceTree } from "../data/tree.ts";
import { nowIso } from "../db/database.ts";
import { ok } from "../http/envelope.ts";
import { invalidField, notFound } from "../http/errors.ts";
import { pathId } from "../http/ids.ts";
import { operation } from "../http/operation.ts";
import { answerInvitationBody, mobileBody, nameBody, normalizeMobile } from "../http/schemas.ts";
import {
  type InvitationRow,
  type WorkspaceRow,
  myInvitationRecord,
  workspaceInvitationRecord,
  workspaceListItem,
  workspaceRecord,
} from "../records.ts";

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

const wsRow = (ctx: ServiceContext, id: number) =>
  sql(ctx.db, "SELECT * FROM workspaces WHERE id = ?").get(id) as WorkspaceRow;

export function workspaceRoutes(app: FastifyInstance, ctx: ServiceContext): void {
  operation(app, ctx, {
    name: "listWorkspaces",
    method: "GET",
    url: "/workspaces",
    handler: ({ member }) => {
      const own = sql(ctx.db, "SELECT * FROM workspaces WHERE owner_id = ? ORDER BY id").all(
        member.id,
      ) as WorkspaceRow[];
      const invited = sql(
        ctx.db,
        `SELECT DISTINCT w.* FROM workspaces w JOIN invitations i ON i.workspace_id = w.id
         WHERE i.mobile = ? AND i.status = 'accepted' AND w.owner_id <> ? ORDER BY w.id`,
      ).all(member.mobile, member.id) as WorkspaceRow[];
      return ok({ workspaces: own.map(workspaceListItem), invited_workspaces: invited.map(workspaceListItem) });
    },
  });

  operation(app, ctx, {
    name: "getWorkspace",
    method: "GET",
    url: "/workspaces/:workspaceId",
    handler: ({ member, params, reply }) => {
      const w = workspaceFor(ctx.db, member, pathId(params.workspaceId, "Workspace"));
      const tree = ctx.trees.get(w.id, () => ok(workspaceTree(ctx.db, w)));
      return reply.type("application/json; charset=utf-8").send(tree);
    },
  });

  operation<{ name: string }>(app, ctx, {
    name: "createWorkspace",
    method: "POST",
    url: "/workspaces",
    body: nameBody,
    writes: true,
    handler: ({ member, body, change, reply }) =>
      change((emit) => {
        const now = nowIso();
        const name = body.name.trim();
        const id = insertId(
          sql(
            ctx.db,
            "INSERT INTO workspaces (owner_id, name, slug, created_at, updated_at) VALUES (?, ?, ?, ?, ?)",
          ).run(member.id, name, slugOf(name), now, now),
        );
        const record = workspaceRecord(wsRow(ctx, id));
        emit(id, "workspace.created", { workspace: record });
        reply.code(201);
        return ok(record, "Workspace created.");
      }),
  });

  operation<{ name: string }>(app, ctx, {
    name: "renameWorkspace",
    method: "PATCH",
    url: "/workspaces/:workspaceId",
    body: nameBody,
    writes: true,
    handler: ({ member, params, body, change }) =>
      change((emit) => {
        const w = workspaceFor(ctx.db, member, pathId(params.workspaceId, "Workspace"), { owner: true });
        const name = body.name.trim();
        sql(ctx.db, "UPDATE workspaces SET name = ?, slug = ?, updated_at = ? WHERE id = ?").run(
          name,
          slugOf(name),
          nowIso(),
          w.id,
        );
        const record = workspaceRecord(wsRow(ctx, w.id));
        emit(w.id, "workspace.updated", { workspace: record });
        return ok(record, "Workspace renamed.");
      }),
  });

  operation(app, ctx, {
    name: "deleteWorkspace",
    method: "DELETE",
    url: "/workspaces/:workspaceId",
    writes: true,
    handler: ({ member, params, change }) => {
      const id = change((emit) => {
        const w = workspaceFor(ctx.db, member, pathId(params.workspaceId, "Workspace"), { owner: true });
        sql(ctx.db, "DELETE FROM workspaces WHERE id = ?").run(w.id);
        emit(w.id, "workspace.deleted", { workspace: { id: w.id }, id: w.id });
        return w.id;
      });
      ctx.publisher.evict(workspaceChannel(id));
      return ok({ id }, "Workspace deleted.");
    },
  });

  operation(app, ctx, {
    name: "listWorkspaceInvitations",
    method: "GET",
    url: "/workspace/:workspaceId/invitations",
    handler: ({ member, params }) => {
      const w = workspaceFor(ctx.db, member, pathId(params.workspaceId, "Workspace"));
      const rows = sql(ctx.db, "SELECT * FROM invitations WHERE workspace_id = ? ORDER BY id DESC").all(
        w.id,
      ) as InvitationRow[];
      return ok(rows.map((i) => workspaceInvitationRecord(i, memberByMobile(ctx.db, i.mobile))));
    },
  });

  operation<{ mobile: string }>(app, ctx, {
    name: "inviteMember",
    method: "POST",
    url: "/workspace/:workspaceId/invitations",
    body: mobileBody,
    writes: true,
    handler: ({ member, params, body, change, reply }) =>
      change(() => {
        const w = workspaceFor(ctx.db, member, pathId(params.workspaceId, "Workspace"), { owner: true });
        const mobile = normalizeMobile(body.mobile);
        if (!mobile) throw invalidField("mobile", "Enter a valid mobile number.");
        if (mobile === member.mobile) throw invalidField("mobile", "You are already in this workspace.");
        const open = sql(
          ctx.db,
          "SELECT status FROM invitations WHERE workspace_id = ? AND mobile = ? AND status IN ('pending', 'accepted')",
        ).get(w.id, mobile) as { status: string } | undefined;
        if (open)
          throw invalidField(
            "mobile",
            open.status === "accepted" ? "This number is already a member." : "This number has a pending invitation.",
          );
        const id = insertId(
          sql(ctx.db, "INSERT INTO invitations (workspace_id, inviter_id, mobile, created_at) VALUES (?, ?, ?, ?)").run(
            w.id,
            member.id,
            mobile,
            nowIso(),
          ),
        );
        const row = sql(ctx.db, "SELECT * FROM invitations WHERE id = ?").get(id) as InvitationRow;
        reply.code(201);
        return ok(workspaceInvitationRecord(row, memberByMobile(ctx.db, mobile)), "Invitation sent.");
      }),
  });

  operation(app, ctx, {
    name: "deleteWorkspaceInvitation",
    method: "DELETE",
    url: "/workspace/:workspaceId/invitations/:invitationId",
    writes: true,
    handler: ({ member, params, change }) => {
      const removed = change(() => {
        const w = workspaceFor(ctx.db, member, pathId(params.workspaceId, "Workspace"), { owner: true });
        const id = pathId(params.invitationId, "Invitation");
        const row = sql(ctx.db, "SELECT * FROM invitations WHERE id = ? AND workspace_id = ?").get(id, w.id) as
          InvitationRow | undefined;
        if (!row) throw notFound("Invitation");
        sql(ctx.db, "DELETE FROM invitations WHERE id = ?").run(id);
        return { row, invitee: memberByMobile(ctx.db, row.mobile) };
      });
      // A revoked member stops hearing the workspace's changes at once, and their sockets are
      // dropped so that their windows find out.
      if (removed.invitee && !isMember(ctx.db, removed.invitee, removed.row.workspace_id)) {
        ctx.publisher.dropMember(workspaceChannel(removed.row.workspace_id), removed.invitee.id);
      }
      return ok({ id: removed.row.id }, "Invitation removed.");
    },
  });

  operation(app, ctx, {
    name: "listMyInvitations",
    method: "GET",
    url: "/invitations",
    handler: ({ member }) => {
      const rows = sql(
        ctx.db,
        `SELECT i.*, w.name AS workspace_name FROM invitations i JOIN workspaces w ON w.id = i.workspace_id
         WHERE i.mobile = ? ORDER BY i.id DESC`,
      ).all(member.mobile) as (InvitationRow & { workspace_name: string })[];
      return ok(rows.map((i) => myInvitationRecord(i, i.workspace_name)));
    },
  });

  operation<{ status: "accepted" | "rejected" }>(app, ctx, {
    name: "answerInvitation",
    method: "PATCH",
    url: "/invitations/:invitationId",
    body: answerInvitationBody,
    writes: true,
    handler: ({ member, params, body, change }) =>
      change(() => {
        const id = pathId(params.invitationId, "Invitation");
        const row = sql(ctx.db, "SELECT * FROM invitations WHERE id = ? AND mobile = ?").get(id, member.mobile) as
          InvitationRow | undefined;
        if (!row) throw notFound("Invitation");
        if (row.status !== "pending") throw invalidField("status", `This invitation was ${row.status} already.`);
        sql(ctx.db, "UPDATE invitations SET status = ?, answered_at = ? WHERE id = ?").run(body.status, nowIso(), id);
        const w = wsRow(ctx, row.workspace_id);
        return ok(
          myInvitationRecord({ ...row, status: body.status }, w.name),
          body.status === "accepted" ? "Invitation accepted." : "Invitation rejected.",
        );
      }),
  });
}
