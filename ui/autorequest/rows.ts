// The rows of a run, their stored history per workspace and project, and the progress they add
// up to. Every change of a row is written at once, so a run cut short still shows where it was.
import { browserStorage, readKey, writeKey, type KeyValueStorage } from "../foundation";
import { toNumericId } from "../sync";
import type { AutoRequestTarget } from "./targets";

export type AutoRequestStatus = "idle" | "running" | "success" | "error" | "skipped";

export interface AutoRequestRow {
  target: AutoRequestTarget;
  status: AutoRequestStatus;
  statusCode: number | null;
  message: string | null;
  durationMs: number | null;
}

/** A row as stored: the saved request's own name, method and URL, unsubstituted. */
export interface AutoRequestHistoryEntry {
  requestId: number;
  name: string;
  method: string;
  url: string;
  status: AutoRequestStatus;
  statusCode: number | null;
  message: string | null;
  durationMs: number | null;
}

type Id = number | string | null | undefined;

const HISTORY_PREFIX = "quvo-auto-request-history:";

function historyKey(workspaceId: Id, projectId: Id): string | null {
  const w = toNumericId(workspaceId);
  const p = toNumericId(projectId);
  return w === undefined || p === undefined ? null : `${HISTORY_PREFIX}${w}:${p}`;
}

export function readAutoRequestHistory(
  workspaceId: Id,
  projectId: Id,
  storage: KeyValueStorage | undefined = browserStorage(),
): AutoRequestHistoryEntry[] {
  const key = historyKey(workspaceId, projectId);
  if (key === null) return [];
  try {
    const text = readKey(storage, key);
    if (text === null) return [];
    const parsed: unknown = JSON.parse(text);
    return Array.isArray(parsed) ? (parsed as AutoRequestHistoryEntry[]) : [];
  } catch {
    return [];
  }
}

const textOf = (value: unknown) =>
  typeof value === "string" ? value : value === undefined || value === null ? "" : String(value);

export function historyEntryOf(row: AutoRequestRow): AutoRequestHistoryEntry {
  const { request } = row.target;
  return {
    requestId: row.target.requestId,
    name: textOf(request.name),
    method: textOf(request.method),
    url: textOf(request.url),
    status: row.status,
    statusCode: row.statusCode,
    message: row.message,
    durationMs: row.durationMs,
  };
}

/** A failed write is dropped: the run goes on. */
export function writeAutoRequestHistory(
  workspaceId: Id,
  projectId: Id,
  rows: readonly AutoRequestRow[],
  storage: KeyValueStorage | undefined = browserStorage(),
): void {
  const key = historyKey(workspaceId, projectId);
  if (key !== null) writeKey(storage, key, JSON.stringify(rows.map(historyEntryOf)));
}

export const idleRow = (target: AutoRequestTarget): AutoRequestRow => ({
  target,
  status: "idle",
  statusCode: null,
  message: null,
  durationMs: null,
});

const STATUSES = new Set<AutoRequestStatus>(["idle", "running", "success", "error", "skipped"]);
const numberOrNull = (value: unknown) => (typeof value === "number" && Number.isFinite(value) ? value : null);

/** One idle row per target, each taking the last stored outcome of its request (a later entry wins). */
export function rowsFromHistory(targets: readonly AutoRequestTarget[], history: readonly unknown[]): AutoRequestRow[] {
  const last = new Map<number, Record<string, unknown>>();
  for (const entry of history) {
    if (typeof entry !== "object" || entry === null) continue;
    const id = toNumericId((entry as { requestId?: unknown }).requestId);
    if (id !== undefined) last.set(id, entry as Record<string, unknown>);
  }
  return targets.map((target) => {
    const entry = last.get(target.requestId);
    if (!entry) return idleRow(target);
    const status = STATUSES.has(entry.status as AutoRequestStatus) ? (entry.status as AutoRequestStatus) : "idle";
    return {
      target,
      status,
      statusCode: numberOrNull(entry.statusCode),
      message: typeof entry.message === "string" ? entry.message : null,
      durationMs: numberOrNull(entry.durationMs),
    };
  });
}

export interface AutoRequestProgress {
  done: number;
  total: number;
  percent: number;
}

export function runProgress(rows: readonly AutoRequestRow[], targetCount: number): AutoRequestProgress {
  const done = rows.filter(
    (row) => row.status === "success" || row.status === "error" || row.status === "skipped",
  ).length;
  return {
    done,
    total: rows.length || targetCount,
    percent: rows.length === 0 ? 0 : Math.round((done / rows.length) * 100),
  };
}
