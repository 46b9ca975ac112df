import type { Db } from "../db/database.ts";
import { forbidden, notFound } from "../http/errors.ts";
import { NOT_HELD } from "./heldProjects.ts";
import type { ChannelGrant } from "../events.ts";
import { WORKSPACE_CHANNEL } from "../realtime/signature.ts";
import type {
  EnvironmentRow,
  ExampleRow,
  FolderRow,
  MemberRow,
  ProjectRow,
  RequestRow,
  WorkspaceRow,
} from "../records.ts";
import { memberOfSession } from "./members.ts";
import { sql } from "./statements.ts";

// Every record reached through a path is checked against the caller's membership of the
// workspace that holds it. A non-member is told the record does not exist (404) rather than
// that it is someone else's; a member without the owner's right gets 403.

const MEMBER = `(w.owner_id = @member OR EXISTS (
  SELECT 1 FROM invitations i WHERE i.workspace_id = w.id AND i.mobile = @mobile AND i.status = 'accepted'))`;

export function isMember(db: Db, member: MemberRow, workspaceId: number): boolean {
  return (
    sql(db, `SELECT 1 FROM workspaces w WHERE w.id = @id AND ${MEMBER}`).get({
      id: workspaceId,
      member: member.id,
      mobile: member.mobile,
    }) !== undefined
  );
}

// A channel grant still holds while its session is live and its member still belongs to the
// channel's workspace.
export function mayHearChannel(db: Db, grant: ChannelGrant, channel: string): boolean {
  const match = WORKSPACE_CHANNEL.exec(channel);
  const member = memberOfSession(db, grant.session);
  return (
    match !== null && member !== undefined && member.id === grant.memberId && isMember(db, member, Number(match[1]))
  );
}

export function workspaceFor(db: Db, member: MemberRow, workspaceId: number, { owner = false } = {}): WorkspaceRow {
  const w = sql(db, `SELECT w.* FROM workspaces w WHERE w.id = @id AND ${MEMBER}`).get({
    id: workspaceId,
    member: member.id,
    mobile: member.mobile,
  }) as WorkspaceRow | undefined;
  if (!w) throw notFound("Workspace");
  if (owner && w.owner_id !== member.id) throw forbidden("Only the workspace's owner may do this.");
  return w;
}

export function projectFor(db: Db, member: MemberRow, projectId: number): ProjectRow {
  const p = sql(db, `SELECT * FROM projects p WHERE id = ? AND ${NOT_HELD}`).get(projectId) as ProjectRow | undefined;
  if (!p || !isMember(db, member, p.workspace_id)) throw notFound("Project");
  return p;
}

export function folderFor(db: Db, member: MemberRow, folderId: number): { folder: FolderRow; workspaceId: number } {
  const row = sql(
    db,
    `SELECT f.*, p.workspace_id AS ws FROM folders f JOIN projects p ON p.id = f.project_id WHERE f.id = ? AND ${NOT_HELD}`,
  ).get(folderId) as (FolderRow & { ws: number }) | undefined;
  if (!row || !isMember(db, member, row.ws)) throw notFound("Folder");
  const { ws, ...folder } = row;
  return { folder, workspaceId: ws };
}

export function requestFor(db: Db, member: MemberRow, requestId: number): { request: RequestRow; workspaceId: number } {
  const row = sql(
    db,
    `SELECT r.*, p.workspace_id AS ws FROM requests r JOIN folders f ON f.id = r.folder_id
     JOIN projects p ON p.id = f.project_id WHERE r.id = ? AND ${NOT_HELD}`,
  ).get(requestId) as (RequestRow & { ws: number }) | undefined;
  if (!row || !isMember(db, member, row.ws)) throw notFound("Request");
  const { ws, ...request } = row;
  return { request, workspaceId: ws };
}

export function exampleIn(db: Db, requestId: number, exampleId: number): ExampleRow {
  const x = sql(db, "SELECT * FROM examples WHERE id = ? AND request_id = ?").get(exampleId, requestId) as
    ExampleRow | undefined;
  if (!x) throw notFound("Example");
  return x;
}

export function environmentIn(db: Db, projectId: number, envId: number): EnvironmentRow {
  const e = sql(db, "SELECT * FROM environments WHERE id = ? AND project_id = ?").get(envId, projectId) as
    EnvironmentRow | undefined;
  if (!e) throw notFound("Environment");
  return e;
}
