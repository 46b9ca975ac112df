import { createHash, randomBytes } from "node:crypto";
import type { Db } from "../db/database.ts";
import { nowIso } from "../db/database.ts";
import type { MemberRow } from "../records.ts";
import { insertId, sql } from "./statements.ts";

// Tokens are kept only as their SHA-256: a copy of the database signs nobody in.
export function tokenHash(token: string): string {
  return createHash("sha256").update(token).digest("hex");
}

export function memberByMobile(db: Db, mobile: string): MemberRow | undefined {
  return sql(db, "SELECT * FROM members WHERE mobile = ?").get(mobile) as MemberRow | undefined;
}

export function memberById(db: Db, id: number): MemberRow | undefined {
  return sql(db, "SELECT * FROM members WHERE id = ?").get(id) as MemberRow | undefined;
}

export function createMember(db: Db, mobile: string, name: string | null = null): MemberRow {
  const id = insertId(
    sql(db, "INSERT INTO members (mobile, name, created_at) VALUES (?, ?, ?)").run(mobile, name, nowIso()),
  );
  return memberById(db, id)!;
}

export function openSession(db: Db, memberId: number): string {
  const token = randomBytes(32).toString("base64url");
  sql(db, "INSERT INTO sessions (member_id, token_hash, created_at) VALUES (?, ?, ?)").run(
    memberId,
    tokenHash(token),
    nowIso(),
  );
  return token;
}

export function memberOfToken(db: Db, token: string): MemberRow | undefined {
  return memberOfSession(db, tokenHash(token));
}

// The member of a live session, by the session's token hash.
export function memberOfSession(db: Db, session: string): MemberRow | undefined {
  return sql(
    db,
    `SELECT m.* FROM sessions s JOIN members m ON m.id = s.member_id
     WHERE s.token_hash = ? AND s.revoked_at IS NULL`,
  ).get(session) as MemberRow | undefined;
}

// Both revocations answer the sessions they ended (token hashes), so their sockets can go too.
export function revokeToken(db: Db, token: string): string[] {
  const session = tokenHash(token);
  return sql(db, "UPDATE sessions SET revoked_at = ? WHERE token_hash = ? AND revoked_at IS NULL").run(
    nowIso(),
    session,
  ).changes > 0
    ? [session]
    : [];
}

export function revokeMemberSessions(db: Db, mobile: string): string[] {
  const rows = sql(
    db,
    `UPDATE sessions SET revoked_at = ? WHERE revoked_at IS NULL AND member_id = (SELECT id FROM members WHERE mobile = ?)
     RETURNING token_hash`,
  ).all(nowIso(), mobile) as { token_hash: string }[];
  return rows.map((r) => r.token_hash);
}
