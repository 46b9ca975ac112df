import type { FastifyInstance } from "fastify";
import type { ServiceContext } from "../context.ts";
import { isMember, workspaceFor } from "../data/access.ts";
import { memberByMobile } from "../data/members.ts";
import { insertId, sql } from "../data/statements.ts";
import { workspaceChannel } from "../events.ts";
import { nowIso } from "../db/database.ts";
import { ok } from "../http/envelope.ts";
import { invalidField, notFound } from "../http/errors.ts";
import { pathId } from "../http/ids.ts";
import { type Call, operation } from "../http/operation.ts";
import { answerInvitationBody, mobileBody, normalizeMobile } from "../http/schemas.ts";
import { type InvitationRow, myInvitationRecord, workspaceInvitationRecord } from "../records.ts";
import { workspaceRow } from "./workspaces.ts";

function listWorkspaceInvitations({ member, params }: Call<unknown>, { db }: ServiceContext) {
  const w = workspaceFor(db, member, pathId(params.workspaceId, "Workspace"));
  const rows = sql(db, "SELECT * FROM invitations WHERE workspace_id = ? ORDER BY id DESC").all(
    w.id,
  ) as InvitationRow[];
  return ok(rows.map((i) => workspaceInvitationRecord(i, memberByMobile(db, i.mobile))));
}

function inviteMember({ member, params, body, change, reply }: Call<{ mobile: string }>, { db }: ServiceContext) {
  return change(() => {
    const w = workspaceFor(db, member, pathId(params.workspaceId, "Workspace"), { owner: true });
    const mobile = normalizeMobile(body.mobile);
    if (!mobile) throw invalidField("mobile", "Enter a valid mobile number.");
    if (mobile === member.mobile) throw invalidField("mobile", "You are already in this workspace.");
    const open = sql(
      db,
      "SELECT status FROM invitations WHERE workspace_id = ? AND mobile = ? AND status IN ('pending', 'accepted')",
    ).get(w.id, mobile) as { status: string } | undefined;
    if (open)
      throw invalidField(
        "mobile",
        open.status === "accepted" ? "This number is already a member." : "This number has a pending invitation.",
      );
    const id = insertId(
      sql(db, "INSERT INTO invitations (workspace_id, inviter_id, mobile, created_at) VALUES (?, ?, ?, ?)").run(
        w.id,
        member.id,
        mobile,
        nowIso(),
      ),
    );
    const row = sql(db, "SELECT * FROM invitations WHERE id = ?").get(id) as InvitationRow;
    reply.code(201);
    return ok(workspaceInvitationRecord(row, memberByMobile(db, mobile)), "Invitation sent.");
  });
}

function deleteWorkspaceInvitation({ member, params, change }: Call<unknown>, { db, publisher }: ServiceContext) {
  const removed = change(() => {
    const w = workspaceFor(db, member, pathId(params.workspaceId, "Workspace"), { owner: true });
    const id = pathId(params.invitationId, "Invitation");
    const row = sql(db, "SELECT * FROM invitations WHERE id = ? AND workspace_id = ?").get(id, w.id) as
      InvitationRow | undefined;
    if (!row) throw notFound("Invitation");
    sql(db, "DELETE FROM invitations WHERE id = ?").run(id);
    return { row, invitee: memberByMobile(db, row.mobile) };
  });
  // A revoked member stops hearing the workspace's changes at once, and their sockets are
  // dropped so that their windows find out.
  if (removed.invitee && !isMember(db, removed.invitee, removed.row.workspace_id)) {
    publisher.dropMember(workspaceChannel(removed.row.workspace_id), removed.invitee.id);
  }
  return ok({ id: removed.row.id }, "Invitation removed.");
}

function listMyInvitations({ member }: Call<unknown>, { db }: ServiceContext) {
  const rows = sql(
    db,
    `SELECT i.*, w.name AS workspace_name FROM invitations i JOIN workspaces w ON w.id = i.workspace_id
     WHERE i.mobile = ? ORDER BY i.id DESC`,
  ).all(member.mobile) as (InvitationRow & { workspace_name: string })[];
  return ok(rows.map((i) => myInvitationRecord(i, i.workspace_name)));
}

function answerInvitation(
  { member, params, body, change }: Call<{ status: "accepted" | "rejected" }>,
  { db }: ServiceContext,
) {
  return change(() => {
    const id = pathId(params.invitationId, "Invitation");
    const row = sql(db, "SELECT * FROM invitations WHERE id = ? AND mobile = ?").get(id, member.mobile) as
      InvitationRow | undefined;
    if (!row) throw notFound("Invitation");
    if (row.status !== "pending") throw invalidField("status", `This invitation was ${row.status} already.`);
    sql(db, "UPDATE invitations SET status = ?, answered_at = ? WHERE id = ?").run(body.status, nowIso(), id);
    return ok(
      myInvitationRecord({ ...row, status: body.status }, workspaceRow(db, row.workspace_id).name),
      body.status === "accepted" ? "Invitation accepted." : "Invitation rejected.",
    );
  });
}

// A workspace's owner invites by mobile number; the invitee answers from their own list.
export function invitationRoutes(app: FastifyInstance, ctx: ServiceContext): void {
  operation(app, ctx, {
    name: "listWorkspaceInvitations",
    method: "GET",
    url: "/workspace/:workspaceId/invitations",
    handler: listWorkspaceInvitations,
  });
  operation(app, ctx, {
    name: "inviteMember",
    method: "POST",
    url: "/workspace/:workspaceId/invitations",
    body: mobileBody,
    writes: true,
    handler: inviteMember,
  });
  operation(app, ctx, {
    name: "deleteWorkspaceInvitation",
    method: "DELETE",
    url: "/workspace/:workspaceId/invitations/:invitationId",
    writes: true,
    handler: deleteWorkspaceInvitation,
  });
  operation(app, ctx, { name: "listMyInvitations", method: "GET", url: "/invitations", handler: listMyInvitations });
  operation(app, ctx, {
    name: "answerInvitation",
    method: "PATCH",
    url: "/invitations/:invitationId",
    body: answerInvitationBody,
    writes: true,
    handler: answerInvitation,
  });
}
