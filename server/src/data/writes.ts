import type { Db } from "../db/database.ts";
import { nowIso } from "../db/database.ts";
import { type ExampleRow, type FolderRow, type RequestRow, encodeStored } from "../records.ts";
import { NumberText } from "../http/numberText.ts";
import { insertId, sql } from "./statements.ts";
import { folderSubtreeIds } from "./tree.ts";

// Inserts and copies of workspace content, shared by the routes, the import and the seed.

export function insertProject(db: Db, workspaceId: number, name: string, color = ""): number {
  const now = nowIso();
  const pos = (
    sql(db, "SELECT COALESCE(MAX(position), -1) + 1 AS p FROM projects WHERE workspace_id = ?").get(workspaceId) as {
      p: number;
    }
  ).p;
  return insertId(
    sql(
      db,
      "INSERT INTO projects (workspace_id, name, color, position, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?)",
    ).run(workspaceId, name, color, pos, now, now),
  );
}

// The position after the last folder under a parent (null: the project's root).
export function nextFolderPosition(db: Db, projectId: number, parentId: number | null): number {
  return (
    sql(db, "SELECT COALESCE(MAX(position), -1) + 1 AS p FROM folders WHERE project_id = ? AND parent_id IS ?").get(
      projectId,
      parentId,
    ) as { p: number }
  ).p;
}

export function insertFolder(db: Db, projectId: number, parentId: number | null, name: string): number {
  const now = nowIso();
  const pos = nextFolderPosition(db, projectId, parentId);
  return insertId(
    sql(
      db,
      "INSERT INTO folders (project_id, parent_id, name, position, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?)",
    ).run(projectId, parentId, name, pos, now, now),
  );
}

export interface RequestFields {
  name: string;
  method?: string;
  url?: string;
  params?: unknown;
  body_type?: string | null;
  body?: unknown;
  headers?: unknown;
  auth_type?: string | null;
  auth?: unknown;
  auth_send?: string | null;
}

export function nextRequestOrder(db: Db, folderId: number): number {
  return (
    sql(db, "SELECT COALESCE(MAX(ord), -1) + 1 AS o FROM requests WHERE folder_id = ?").get(folderId) as { o: number }
  ).o;
}

export function insertRequest(
  db: Db,
  folderId: number,
  f: RequestFields,
  order = nextRequestOrder(db, folderId),
): number {
  const now = nowIso();
  return insertId(
    sql(
      db,
      `INSERT INTO requests (folder_id, name, method, url, params, body_type, body, headers, auth_type, auth, auth_send, ord, created_at, updated_at)
     VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
    ).run(
      folderId,
      f.name,
      (f.method ?? "GET").toUpperCase(),
      f.url ?? "",
      encodeStored(f.params),
      f.body_type ?? null,
      encodeStored(f.body),
      encodeStored(f.headers),
      f.auth_type ?? null,
      encodeStored(f.auth),
      f.auth_send ?? null,
      order,
      now,
      now,
    ),
  );
}

export interface ExampleFields {
  name: string;
  method?: string | null;
  url?: string | null;
  params?: unknown;
  body_type?: string | null;
  body?: unknown;
  headers?: unknown;
  response?: unknown;
  response_info?: unknown;
  status?: string | number | null;
}

// An example's status: the one given, else the one of its stored response information.
export function exampleStatus(f: Pick<ExampleFields, "status" | "response_info" | "response">): string | null {
  if (f.status !== undefined && f.status !== null && String(f.status).trim() !== "") return String(f.status).trim();
  for (const source of [f.response_info, f.response]) {
    let value = source;
    if (typeof value === "string") {
      try {
        value = JSON.parse(value);
      } catch {
        continue;
      }
    }
    const read = (value as { status?: unknown } | null)?.status;
    const status = read instanceof NumberText ? read.valueOf() : read;
    if (typeof status === "number" && Number.isInteger(status) && status > 0) return String(status);
  }
  return null;
}

export function insertExample(db: Db, requestId: number, f: ExampleFields): number {
  const now = nowIso();
  const pos = (
    sql(db, "SELECT COALESCE(MAX(position), -1) + 1 AS p FROM examples WHERE request_id = ?").get(requestId) as {
      p: number;
    }
  ).p;
  return insertId(
    sql(
      db,
      `INSERT INTO examples (request_id, name, method, url, params, body_type, body, headers, response, response_info, status, position, created_at, updated_at)
     VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
    ).run(
      requestId,
      f.name,
      f.method ?? "GET",
      f.url ?? "",
      encodeStored(f.params),
      f.body_type ?? null,
      encodeStored(f.body),
      encodeStored(f.headers),
      encodeStored(f.response),
      encodeStored(f.response_info),
      exampleStatus(f),
      pos,
      now,
      now,
    ),
  );
}

export function insertEnvironment(db: Db, projectId: number, name: string, value: string): number {
  const now = nowIso();
  const pos = (
    sql(db, "SELECT COALESCE(MAX(position), -1) + 1 AS p FROM environments WHERE project_id = ?").get(projectId) as {
      p: number;
    }
  ).p;
  return insertId(
    sql(
      db,
      "INSERT INTO environments (project_id, name, value, position, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?)",
    ).run(projectId, name, value, pos, now, now),
  );
}

function copyExamples(db: Db, fromRequestId: number, toRequestId: number): void {
  sql(
    db,
    `INSERT INTO examples (request_id, name, method, url, params, body_type, body, headers, response, response_info, status, position, created_at, updated_at)
     SELECT ?, name, method, url, params, body_type, body, headers, response, response_info, status, position, ?, ? FROM examples WHERE request_id = ? ORDER BY position, id`,
  ).run(toRequestId, nowIso(), nowIso(), fromRequestId);
}

export function copyExample(db: Db, x: ExampleRow, toRequestId: number, name: string): number {
  const id = insertExample(db, toRequestId, {
    name,
    method: x.method,
    url: x.url,
    body_type: x.body_type,
    status: x.status,
  });
  sql(db, "UPDATE examples SET params = ?, body = ?, headers = ?, response = ?, response_info = ? WHERE id = ?").run(
    x.params,
    x.body,
    x.headers,
    x.response,
    x.response_info,
    id,
  );
  return id;
}

export function copyRequest(db: Db, r: RequestRow, toFolderId: number, name: string, order?: number): number {
  const id = insertRequest(
    db,
    toFolderId,
    { name, method: r.method, url: r.url, body_type: r.body_type, auth_type: r.auth_type, auth_send: r.auth_send },
    order,
  );
  sql(db, "UPDATE requests SET params = ?, body = ?, headers = ?, auth = ? WHERE id = ?").run(
    r.params,
    r.body,
    r.headers,
    r.auth,
    id,
  );
  copyExamples(db, r.id, id);
  return id;
}

// Copies a folder with everything under it to a new place (possibly in another project).
// Only the folders that were under it before the copy began are copied, so a copy placed
// inside its own source is not copied again.
export function copyFolder(
  db: Db,
  source: FolderRow,
  projectId: number,
  parentId: number | null,
  name: string,
  original = folderSubtreeIds(db, source.id),
): number {
  const id = insertFolder(db, projectId, parentId, name);
  const requests = sql(db, "SELECT * FROM requests WHERE folder_id = ? ORDER BY ord, id").all(
    source.id,
  ) as RequestRow[];
  for (const r of requests) copyRequest(db, r, id, r.name, r.ord);
  const children = sql(db, "SELECT * FROM folders WHERE parent_id = ? ORDER BY position, id").all(
    source.id,
  ) as FolderRow[];
  for (const child of children) if (original.has(child.id)) copyFolder(db, child, projectId, id, child.name, original);
  return id;
}

export const copyName = (name: string) => `${name} (copy)`.slice(0, 255);
