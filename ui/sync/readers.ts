// Readers that pull a record, its id and its parent ids out of the service's loosely wrapped
// answers and realtime payloads. They never fail: what cannot be read is null or absent.
import { exampleResponseFields, exampleStatus, snapshotFromExample, statusReasonPhrase } from "../request";
import { keepEquivalentJson } from "../foundation";
import { isObject, normalizeExample, type Example, type Folder, type WorkspaceTree } from "../service";

type Json = Record<string, unknown>;

/** A number, or a text holding a whole number literal; anything else is absent. */
export function toNumericId(value: unknown): number | undefined {
  if (typeof value === "number") return Number.isNaN(value) ? undefined : value;
  if (typeof value !== "string" || !value.trim()) return undefined;
  const text = value.trim();
  if (!/^[+-]?\d+$/.test(text)) return undefined;
  return Number(text);
}

/** Same id, compared as numbers so that "12" matches 12. */
export function sameId(a: unknown, b: unknown): boolean {
  const x = toNumericId(a);
  return x !== undefined && x === toNumericId(b);
}

function parseJson(text: string): { ok: true; value: unknown } | { ok: false } {
  try {
    return { ok: true, value: JSON.parse(text) };
  } catch {
    return { ok: false };
  }
}

export function openRecordWrapper(value: unknown): unknown {
  if (typeof value === "string") {
    const parsed = parseJson(value);
    return parsed.ok ? openRecordWrapper(parsed.value) : value;
  }
  if (!isObject(value)) return value;
  if (isObject(value.data) && !("original" in value)) return openRecordWrapper(value.data);
  if (isObject(value.original) && value.original.data !== null && value.original.data !== undefined)
    return value.original.data;
  return value;
}

export function unwrapEventPayload(value: unknown): unknown {
  if (typeof value === "string") {
    const parsed = parseJson(value);
    return parsed.ok ? unwrapEventPayload(parsed.value) : value;
  }
  if (!isObject(value)) return value;
  if (typeof value.data === "string") {
    const parsed = parseJson(value.data);
    return parsed.ok ? unwrapEventPayload(parsed.value) : value;
  }
  if (isObject(value.data)) return unwrapEventPayload(value.data);
  return value;
}

export const PARENT_SPELLINGS = [
  "folder_id",
  "folderId",
  "project_id",
  "projectId",
  "parent_id",
  "parentId",
  "request_id",
  "requestId",
] as const;
export type EventMeta = Partial<Record<(typeof PARENT_SPELLINGS)[number], unknown>>;

function collectParents(meta: EventMeta, source: unknown): void {
  if (!isObject(source)) return;
  for (const key of PARENT_SPELLINGS) {
    if (meta[key] === undefined && source[key] !== null && source[key] !== undefined) meta[key] = source[key];
  }
  if (isObject(source.original)) {
    if (isObject(source.original.data)) collectParents(meta, source.original.data);
    collectParents(meta, source.original);
  }
}

const REQUEST_FIELDS = [
  "headers",
  "params",
  "body",
  "auth",
  "auth_type",
  "auth_send",
  "body_type",
  "method",
  "url",
  "name",
] as const;

export function readEventRecord(payload: unknown, kindKey: string): { record: Json | null; meta: EventMeta } {
  const meta: EventMeta = {};
  const opened = unwrapEventPayload(payload);
  if (!isObject(opened)) return { record: null, meta };
  collectParents(meta, opened);
  let wrapper: unknown = opened[kindKey];
  if (wrapper === null || wrapper === undefined) {
    wrapper = isObject(opened.data)
      ? opened.data
      : isObject(opened.model)
        ? opened.model
        : isObject(opened.item)
          ? opened.item
          : opened.id !== null && opened.id !== undefined
            ? opened
            : undefined;
  }
  collectParents(meta, wrapper);
  const inner = openRecordWrapper(wrapper);
  if (!isObject(inner)) return { record: null, meta };
  const record: Json = { ...inner };
  if (isObject(wrapper)) {
    for (const key of REQUEST_FIELDS) {
      const value = wrapper[key];
      if (value === undefined || (record[key] !== undefined && record[key] !== null)) continue;
      if (key === "headers" && isObject(value) && Object.keys(value).length === 0) continue;
      record[key] = value;
    }
  }
  collectParents(meta, record);
  return { record, meta };
}

/** A stated parent id: null for "no parent", a number, or absent when nothing says. */
export function readParentId(record: Json | null, meta: EventMeta, ...spellings: string[]): number | null | undefined {
  for (const key of spellings) {
    if (!record || !(key in record)) continue;
    const value = record[key];
    if (value === null || value === "null") return null;
    const id = toNumericId(value);
    if (id !== undefined) return id;
  }
  for (const key of spellings) {
    const id = toNumericId(meta[key as keyof EventMeta]);
    if (id !== undefined) return id;
  }
  return undefined;
}

const CREATED_KEYS = ["folder", "request", "example", "project", "environment", "workspace", "collection"];

export function readCreatedRecord(answer: unknown): Json | null {
  const opened = openRecordWrapper(answer);
  if (!isObject(opened)) return null;
  if (toNumericId(opened.id) !== undefined) return opened;
  for (const key of CREATED_KEYS) {
    const inner = opened[key];
    if (isObject(inner) && toNumericId(inner.id) !== undefined) return inner;
  }
  return null;
}

export function readCreatedId(answer: unknown): number | null {
  const id = toNumericId(readCreatedRecord(answer)?.id);
  return id !== undefined && id > 0 ? id : null;
}

export function isNonEmptyValue(value: unknown): boolean {
  if (value === null || value === undefined) return false;
  if (typeof value === "string") return value.trim() !== "";
  if (Array.isArray(value)) return value.length > 0;
  if (isObject(value)) return Object.keys(value).length > 0;
  return true;
}

export interface RequestLocation {
  projectIndex: number;
  path: Folder[];
  folder: Folder;
}

function searchRequest(folder: Folder, requestId: unknown, path: Folder[]): Folder[] | null {
  const chain = [...path, folder];
  if (folder.requests.some((request) => sameId(request.id, requestId))) return chain;
  for (const child of folder.children) {
    const found = searchRequest(child, requestId, chain);
    if (found) return found;
  }
  return null;
}

export function findRequestLocation(
  tree: WorkspaceTree | null | undefined,
  requestId: unknown,
): RequestLocation | null {
  if (!tree) return null;
  for (const [projectIndex, project] of tree.projects.entries()) {
    for (const root of project.folders) {
      const path = searchRequest(root, requestId, []);
      if (path) return { projectIndex, path, folder: path[path.length - 1]! };
    }
  }
  return null;
}

export type FolderDestination = { kind: "project"; projectId: number } | { kind: "folder"; parentFolderId: number };

export interface FolderPlacement {
  folderId: number;
  parentId?: number | null;
  projectId?: number | null;
  name?: string;
}

export function folderPlacementsFromRecord(record: unknown, meta: EventMeta): FolderPlacement[] {
  const out: FolderPlacement[] = [];
  const walk = (folder: unknown) => {
    if (!isObject(folder)) return;
    const folderId = toNumericId(folder.id);
    if (folderId !== undefined) {
      const placement: FolderPlacement = { folderId };
      const parentId = readParentId(folder, meta, "parent_id", "parentId");
      const projectId = readParentId(folder, meta, "project_id", "projectId");
      if (parentId !== undefined) placement.parentId = parentId;
      if (projectId !== undefined) placement.projectId = projectId;
      if (typeof folder.name === "string") placement.name = folder.name;
      out.push(placement);
    }
    const nested = [folder.children, folder.subfolders, folder.sub_folders].find(Array.isArray) as
      unknown[] | undefined;
    nested?.forEach(walk);
  };
  walk(record);
  return out;
}

export type FolderPlace =
  { kind: "project"; projectId: number } | { kind: "folder"; parentFolderId: number; projectId: number };

function searchParent(folder: Folder, folderId: unknown): Folder | null {
  for (const child of folder.children) {
    if (sameId(child.id, folderId)) return folder;
    const found = searchParent(child, folderId);
    if (found) return found;
  }
  return null;
}

export function findFolderPlacement(tree: WorkspaceTree | null | undefined, folderId: unknown): FolderPlace | null {
  if (!tree) return null;
  for (const project of tree.projects) {
    const projectId = Number(project.id);
    if (project.folders.some((folder) => sameId(folder.id, folderId))) return { kind: "project", projectId };
    for (const root of project.folders) {
      const parent = searchParent(root, folderId);
      if (parent) return { kind: "folder", parentFolderId: Number(parent.id), projectId };
    }
  }
  return null;
}

export function normalizeExampleStatus<T extends Json>(example: T): T {
  const status = exampleStatus(example);
  return status === null ? example : { ...example, status: String(status) };
}

const snapshotStatus = (fields: { response?: unknown; response_info?: unknown }) =>
  snapshotFromExample(fields.response, fields.response_info)?.status ?? 0;

const hasContent = (example: Json) =>
  ["body", "response", "response_info", "params", "headers"].some((key) => isNonEmptyValue(example[key]));

/** The cached (older) example brought up to date by an incoming copy without losing what it lacks. */
export function mergeExample(cached: Json, incomingRaw: unknown): Example {
  const incoming = normalizeExample(incomingRaw);
  let response = { response: cached.response, response_info: cached.response_info };
  if (isNonEmptyValue(incoming.response) || isNonEmptyValue(incoming.response_info)) {
    response = {
      response: isNonEmptyValue(incoming.response) ? incoming.response : cached.response,
      response_info: isNonEmptyValue(incoming.response_info) ? incoming.response_info : cached.response_info,
    };
  } else {
    const status = incoming.status === undefined ? NaN : Number(incoming.status);
    const snapshot = snapshotFromExample(cached.response, cached.response_info);
    if (Number.isFinite(status) && status > 0 && snapshot && snapshot.status !== status) {
      const statusText = statusReasonPhrase(status) || snapshot.statusText;
      response = exampleResponseFields({ ...snapshot, status, statusText });
    }
  }
  const responseStatus = snapshotStatus(response);
  const common: Json = {
    name: incoming.name,
    method: incoming.method,
    url: incoming.url,
    status:
      responseStatus > 0 ? String(responseStatus) : incoming.status !== undefined ? incoming.status : cached.status,
  };
  const cachedHas = hasContent(cached);
  const incomingHas = hasContent(incoming);
  let merged: Json;
  if (cachedHas && incomingHas) {
    merged = {
      ...cached,
      ...incoming,
      ...common,
      body: isNonEmptyValue(incoming.body) ? keepEquivalentJson(cached.body, incoming.body) : cached.body,
      response: isNonEmptyValue(incoming.response) ? incoming.response : response.response,
      response_info: isNonEmptyValue(incoming.response_info) ? incoming.response_info : response.response_info,
      params: isNonEmptyValue(incoming.params) ? incoming.params : cached.params,
      headers: isNonEmptyValue(incoming.headers) ? incoming.headers : cached.headers,
      body_type: incoming.body_type ?? cached.body_type,
    };
  } else if (incomingHas) {
    merged = { ...incoming, ...response };
  } else if (cachedHas) {
    merged = { ...cached, ...common, ...response, body_type: cached.body_type ?? incoming.body_type };
  } else {
    merged = { ...cached, ...common };
  }
  return normalizeExampleStatus(merged) as Example;
}

export function resolveActiveExample(
  exampleId: unknown,
  sources: { treeExamples?: readonly Json[] | null; detail?: Json | null },
): Example | null {
  const tree = sources.treeExamples?.find((example) => sameId(example.id, exampleId));
  const detail = sources.detail ?? undefined;
  if (tree && detail) return mergeExample(detail, tree);
  const one = tree ?? detail;
  return one ? (normalizeExampleStatus(one) as Example) : null;
}
