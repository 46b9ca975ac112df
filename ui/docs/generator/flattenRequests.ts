// A project's folder tree as one flat list of endpoint entries, depth first in stored order: a
// folder's own requests before those of its sub-folders.
import { rowsFromServer } from "../../request";
import type { Folder, ServiceRequest } from "../../service";

export interface DocsRow {
  key: string;
  value: string;
  description: string;
}

export interface FlatEndpoint {
  method: string;
  name: string;
  url: string;
  queryRows: DocsRow[];
  headerRows: DocsRow[];
  body: string;
  /** Folder names from the root down, joined with " / ". */
  group: string;
  /** The first example's stored response, when it holds one. */
  response: unknown;
}

const isEmptyValue = (value: unknown) => value === undefined || value === null || value === "";
const text = (value: unknown) => (typeof value === "string" ? value : isEmptyValue(value) ? "" : String(value));

/** Every stored row, disabled ones included; anything that is not a list gives none. */
function storedRows(stored: unknown): DocsRow[] {
  if (isEmptyValue(stored)) return [];
  return rowsFromServer(stored).map((row) => ({ key: row.key, value: row.value, description: row.comment ?? "" }));
}

function bodyText(body: unknown): string {
  if (isEmptyValue(body)) return "";
  if (typeof body === "string") return body;
  try {
    return JSON.stringify(body, null, 2) ?? String(body);
  } catch {
    return String(body);
  }
}

function firstResponse(request: ServiceRequest): unknown {
  const first = Array.isArray(request.examples) ? request.examples[0] : undefined;
  return first && !isEmptyValue(first.response) ? first.response : undefined;
}

export function flattenRequest(request: ServiceRequest, group: string): FlatEndpoint {
  return {
    method: text(request.method).toUpperCase() || "GET",
    name: text(request.name),
    url: text(request.url),
    queryRows: storedRows(request.params),
    headerRows: storedRows(request.headers),
    body: bodyText(request.body),
    group,
    response: firstResponse(request),
  };
}

export function flattenRequests(rootFolders: readonly Folder[]): FlatEndpoint[] {
  const entries: FlatEndpoint[] = [];
  const visit = (folder: Folder, parentPath: string) => {
    const name = text(folder.name);
    const path = parentPath ? `${parentPath} / ${name}` : name;
    for (const request of folder.requests ?? []) entries.push(flattenRequest(request, path));
    for (const child of folder.children ?? []) visit(child, path);
  };
  for (const folder of rootFolders) visit(folder, "");
  return entries;
}
