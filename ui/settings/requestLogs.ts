// The interface's side of the native request log: read, clear, the log's user, and export.
import { callNative, saveJsonFile, type RequestLogEntry, type SaveResult } from "../foundation";
import { formatLogTime } from "./logTime";

// The member the log was last told is signed in. The log holds every member of the machine:
// each is shown only their own entries, and nobody's while no member is known.
let logUserId: string | null = null;

/** The signed-in member's entries, newest first, at most `limit`; none without a member. */
export async function getRequestLogs(limit = 100): Promise<RequestLogEntry[]> {
  if (logUserId === null) return [];
  return callNative("get_request_logs", { limit, userId: logUserId });
}

export async function clearRequestLogs(): Promise<void> {
  await callNative("clear_request_logs_cmd");
}

/** Null and null clear the user: later entries carry none, and no entry is read. */
export async function setRequestLogUser(userId: string | null, userLabel: string | null): Promise<void> {
  logUserId = userId;
  await callNative("set_request_log_user_cmd", { userId, userLabel });
}

export type ExportedLogEntry = RequestLogEntry & { timestampLocal: string };

export interface RequestLogExport {
  exportedAt: string;
  timeZone: string;
  count: number;
  logs: ExportedLogEntry[];
}

/** The export file's content: the entries in the order given, each with its local time last. */
export function buildRequestLogExport(
  entries: readonly RequestLogEntry[],
  timeZone: string,
  now = new Date(),
): RequestLogExport {
  return {
    exportedAt: now.toISOString(),
    timeZone,
    count: entries.length,
    logs: entries.map((entry) => ({ ...entry, timestampLocal: formatLogTime(entry.timestampUtc, timeZone) })),
  };
}

/** "quvo-request-logs-" and the UTC date. */
export function requestLogExportName(now = new Date()): string {
  return `quvo-request-logs-${now.toISOString().slice(0, 10)}.json`;
}

/** Saves the entries through the save dialog; "cancelled" when the user closed it. */
export function exportRequestLogs(entries: readonly RequestLogEntry[], timeZone: string): Promise<SaveResult> {
  const now = new Date();
  return saveJsonFile(requestLogExportName(now), buildRequestLogExport(entries, timeZone, now));
}
