import type { Db } from "../db/database.ts";
import {
  type EnvironmentRow,
  type ExampleRow,
  type FolderRecord,
  type FolderRow,
  type ProjectRow,
  type RequestRecord,
  type RequestRow,
  type WorkspaceRow,
  folderRecord,
  projectRecord,
  requestRecord,
  workspaceTreeRecord,
} from "../records.ts";
import { TimeSlices } from "../turns.ts";
import { NOT_HELD } from "./heldProjects.ts";
import { sql } from "./statements.ts";

// Reads whole subtrees in one query per table and puts them together in memory.

interface Rows {
  folders: FolderRow[];
  requests: RequestRow[];
  examples: ExampleRow[];
  environments: EnvironmentRow[];
}

// How a request of a tree is put in; kept text may stand in for its record (see TreeCache).
export type RequestOf = (r: RequestRow, examples: ExampleRow[]) => RequestRecord;

function assemble(projects: ProjectRow[], rows: Rows, requestOf: RequestOf = requestRecord) {
  const examplesByRequest = groupBy(rows.examples, (x) => x.request_id);
  const requestsByFolder = groupBy(rows.requests, (r) => r.folder_id);
  const envsByProject = groupBy(rows.environments, (e) => e.project_id);
  const childrenOf = groupBy(rows.folders, (f) => f.parent_id ?? -f.project_id);
  const requestsIn = (f: FolderRow) =>
    (requestsByFolder.get(f.id) ?? []).map((r) => requestOf(r, examplesByRequest.get(r.id) ?? []));
  const build = (f: FolderRow, level = 1): FolderRecord => {
    const children = childrenOf.get(f.id) ?? [];
    if (level < MAX_FOLDER_LEVELS)
      return folderRecord(
        f,
        children.map((c) => build(c, level + 1)),
        requestsIn(f),
      );
    // Folders stored deeper than the limit (before it held) are answered flat below the last
    // level, so the tree can still be written out and nothing in it is lost.
    const flat: FolderRecord[] = [];
    for (let i = 0, pending = [...children]; i < pending.length; i++) {
      flat.push(folderRecord(pending[i], [], requestsIn(pending[i])));
      pending.push(...(childrenOf.get(pending[i].id) ?? []));
    }
    return folderRecord(f, flat, requestsIn(f));
  };
  return {
    projects: projects.map((p) =>
      projectRecord(
        p,
        envsByProject.get(p.id) ?? [],
        (childrenOf.get(-p.id) ?? []).map((f) => build(f)),
      ),
    ),
    build,
  };
}

function groupBy<T>(items: T[], key: (item: T) => number): Map<number, T[]> {
  const map = new Map<number, T[]>();
  for (const item of items) {
    const k = key(item);
    const list = map.get(k);
    if (list) list.push(item);
    else map.set(k, [item]);
  }
  return map;
}

const ORDER_FOLDERS = "ORDER BY f.position, f.id";
const ORDER_REQUESTS = "ORDER BY r.ord, r.id";
const ORDER_EXAMPLES = "ORDER BY x.position, x.id";
const ORDER_ENVS = "ORDER BY e.position, e.id";

export function workspaceTree(db: Db, w: WorkspaceRow, requestOf?: RequestOf) {
  const projects = sql(db, `SELECT * FROM projects p WHERE workspace_id = ? AND ${NOT_HELD} ORDER BY position, id`).all(
    w.id,
  ) as ProjectRow[];
  const inWs = `JOIN projects p ON p.id = f.project_id WHERE p.workspace_id = ? AND ${NOT_HELD}`;
  const rows: Rows = {
    folders: sql(db, `SELECT f.* FROM folders f ${inWs} ${ORDER_FOLDERS}`).all(w.id) as FolderRow[],
    requests: sql(db, `SELECT r.* FROM requests r JOIN folders f ON f.id = r.folder_id ${inWs} ${ORDER_REQUESTS}`).all(
      w.id,
    ) as RequestRow[],
    examples: sql(
      db,
      `SELECT x.* FROM examples x JOIN requests r ON r.id = x.request_id JOIN folders f ON f.id = r.folder_id ${inWs} ${ORDER_EXAMPLES}`,
    ).all(w.id) as ExampleRow[],
    environments: sql(
      db,
      `SELECT e.* FROM environments e JOIN projects p ON p.id = e.project_id WHERE p.workspace_id = ? AND ${NOT_HELD} ${ORDER_ENVS}`,
    ).all(w.id) as EnvironmentRow[],
  };
  return workspaceTreeRecord(w, assemble(projects, rows, requestOf).projects);
}

export function projectTree(db: Db, projectId: number) {
  const p = sql(db, "SELECT * FROM projects WHERE id = ?").get(projectId) as ProjectRow;
  const rows: Rows = {
    folders: sql(db, `SELECT f.* FROM folders f WHERE f.project_id = ? ${ORDER_FOLDERS}`).all(projectId) as FolderRow[],
    requests: sql(
      db,
      `SELECT r.* FROM requests r JOIN folders f ON f.id = r.folder_id WHERE f.project_id = ? ${ORDER_REQUESTS}`,
    ).all(projectId) as RequestRow[],
    examples: sql(
      db,
      `SELECT x.* FROM examples x JOIN requests r ON r.id = x.request_id JOIN folders f ON f.id = r.folder_id WHERE f.project_id = ? ${ORDER_EXAMPLES}`,
    ).all(projectId) as ExampleRow[],
    environments: sql(db, `SELECT e.* FROM environments e WHERE e.project_id = ? ${ORDER_ENVS}`).all(
      projectId,
    ) as EnvironmentRow[],
  };
  return assemble([p], rows).projects[0];
}

// Rows read and records made per slice of a held project's tree.
const HELD_PAGE = 200;

// The tree of a project held out of every read (an import not yet shown), which no one else can
// change meanwhile: read a page of rows and made into records a slice of time at a time.
export async function heldProjectTree(db: Db, projectId: number, sliceMs: number) {
  const slices = new TimeSlices(sliceMs);
  const p = sql(db, "SELECT * FROM projects WHERE id = ?").get(projectId) as ProjectRow;
  const folders = sql(db, `SELECT f.* FROM folders f WHERE f.project_id = ? ${ORDER_FOLDERS}`).all(
    projectId,
  ) as FolderRow[];
  const environments = sql(db, `SELECT e.* FROM environments e WHERE e.project_id = ? ${ORDER_ENVS}`).all(
    projectId,
  ) as EnvironmentRow[];
  const paged = async <T extends { id: number }>(text: string): Promise<T[]> => {
    const all: T[] = [];
    for (let page: T[] = []; ; all.push(...page)) {
      await slices.nextIfOver();
      page = sql(db, text).all(projectId, all.length ? all[all.length - 1].id : 0, HELD_PAGE) as T[];
      if (page.length === 0) return all;
    }
  };
  const requests = await paged<RequestRow>(
    "SELECT r.* FROM requests r JOIN folders f ON f.id = r.folder_id WHERE f.project_id = ? AND r.id > ? ORDER BY r.id LIMIT ?",
  );
  const examples = await paged<ExampleRow>(
    "SELECT x.* FROM examples x JOIN requests r ON r.id = x.request_id JOIN folders f ON f.id = r.folder_id WHERE f.project_id = ? AND x.id > ? ORDER BY x.id LIMIT ?",
  );
  // In the order the one-query reads give.
  requests.sort((a, b) => a.ord - b.ord || a.id - b.id);
  examples.sort((a, b) => a.position - b.position || a.id - b.id);
  const examplesByRequest = groupBy(examples, (x) => x.request_id);
  const made = new Map<number, RequestRecord>();
  for (const r of requests) {
    await slices.nextIfOver();
    made.set(r.id, requestRecord(r, examplesByRequest.get(r.id) ?? []));
  }
  return assemble([p], { folders, requests, examples, environments }, (r, xs) => made.get(r.id) ?? requestRecord(r, xs))
    .projects[0];
}

// A folder with everything under it.
export function folderTree(db: Db, folderId: number): FolderRecord {
  const f = sql(db, "SELECT * FROM folders WHERE id = ?").get(folderId) as FolderRow;
  const p = sql(db, "SELECT * FROM projects WHERE id = ?").get(f.project_id) as ProjectRow;
  const sub = `WITH RECURSIVE sub(id) AS (SELECT ? UNION ALL SELECT c.id FROM folders c JOIN sub ON c.parent_id = sub.id)`;
  const rows: Rows = {
    folders: sql(db, `${sub} SELECT f.* FROM folders f WHERE f.id IN sub ${ORDER_FOLDERS}`).all(
      folderId,
    ) as FolderRow[],
    requests: sql(db, `${sub} SELECT r.* FROM requests r WHERE r.folder_id IN sub ${ORDER_REQUESTS}`).all(
      folderId,
    ) as RequestRow[],
    examples: sql(
      db,
      `${sub} SELECT x.* FROM examples x JOIN requests r ON r.id = x.request_id WHERE r.folder_id IN sub ${ORDER_EXAMPLES}`,
    ).all(folderId) as ExampleRow[],
    environments: [],
  };
  return assemble([p], rows).build(f);
}

export function folderShallow(db: Db, folderId: number): FolderRecord {
  return folderRecord(sql(db, "SELECT * FROM folders WHERE id = ?").get(folderId) as FolderRow, [], []);
}

export function requestWithExamples(db: Db, requestId: number) {
  const r = sql(db, "SELECT * FROM requests WHERE id = ?").get(requestId) as RequestRow;
  const xs = sql(db, "SELECT x.* FROM examples x WHERE x.request_id = ? ORDER BY x.position, x.id").all(
    requestId,
  ) as ExampleRow[];
  return requestRecord(r, xs);
}

// Folder ids under a folder, the folder included: a move into one of them would make a cycle.
export function folderSubtreeIds(db: Db, folderId: number): Set<number> {
  const rows = sql(
    db,
    "WITH RECURSIVE sub(id) AS (SELECT ? UNION ALL SELECT c.id FROM folders c JOIN sub ON c.parent_id = sub.id) SELECT id FROM sub",
  ).all(folderId) as { id: number }[];
  return new Set(rows.map((r) => r.id));
}

// Folders nest at most this deep: a workspace tree deeper than that could not be written out.
export const MAX_FOLDER_LEVELS = 128;

// How many folders stand from the project down to this one, itself included.
export function folderLevel(db: Db, folderId: number): number {
  return (
    (
      sql(
        db,
        `WITH RECURSIVE up(id, n) AS (SELECT parent_id, 1 FROM folders WHERE id = ?
    UNION ALL SELECT f.parent_id, up.n + 1 FROM folders f JOIN up ON f.id = up.id) SELECT MAX(n) AS n FROM up`,
      ).get(folderId) as { n: number | null }
    ).n ?? 0
  );
}

// How many levels a folder's subtree spans, itself included.
export function subtreeLevels(db: Db, folderId: number): number {
  return (
    sql(
      db,
      `WITH RECURSIVE down(id, n) AS (SELECT ?, 1 UNION ALL SELECT c.id, down.n + 1 FROM folders c JOIN down ON c.parent_id = down.id)
    SELECT MAX(n) AS n FROM down`,
    ).get(folderId) as { n: number }
  ).n;
}
