// The records the service returns, normalised into one shape: ids as numbers where they are
// numbers (digit strings accepted), child lists under one name, requests in their saved order.
type Json = Record<string, unknown>;
import { isPlainObject } from "../foundation";

export type RecordId = number | string;

export interface Environment {
  id: RecordId;
  name: string;
  value: string;
}

export interface Example extends Json {
  id: RecordId;
  url: string;
  status?: unknown;
}

export interface Request extends Json {
  id: RecordId;
  folder_id?: unknown;
  order: number | "";
  url: string;
  examples: Example[];
}

export interface Folder extends Json {
  id: RecordId;
  name: string;
  children: Folder[];
  requests: Request[];
}

export interface Project extends Json {
  id: RecordId;
  name: string;
  color: unknown;
  environments: Environment[];
  folders: Folder[];
}

export interface WorkspaceTree extends Json {
  id: RecordId;
  slug: string;
  name: string;
  environments: Environment[];
  projects: Project[];
}

export interface MemberInfo {
  name?: string;
  mobile?: string;
  email?: string;
}

export interface WorkspaceInvitation {
  id: RecordId;
  status: string;
  created_at?: string;
  user?: { name?: string; mobile?: string };
}

export interface MyInvitation {
  id: RecordId;
  workspace: string;
  status: string;
  created_at?: string;
}

export interface AppRelease {
  version: string;
  status?: string;
  description?: string;
  windows_url?: string;
  mac_url?: string;
  linux_url?: string;
}

export const isObject = isPlainObject;

const asObject = (value: unknown): Json => (isObject(value) ? value : {});

/** The id's numeric value when it converts to a non-zero number, otherwise the id as received. */
export function readId(value: unknown): RecordId {
  const number = typeof value === "number" ? value : typeof value === "string" && value.trim() ? Number(value) : NaN;
  return Number.isFinite(number) && number !== 0 ? number : (value as RecordId);
}

const text = (value: unknown) => (typeof value === "string" ? value : "");
const nameText = (value: unknown) =>
  value === undefined || value === null ? "" : typeof value === "string" ? value : String(value);

function firstPresent(record: Json, keys: string[]): unknown {
  for (const key of keys) if (record[key] !== undefined) return record[key];
  return undefined;
}

function listOf<T>(value: unknown, each: (item: unknown) => T): T[] {
  return Array.isArray(value) ? value.map(each) : [];
}

/** Every brace after a backslash loses the backslash, so stored {{name}} placeholders read intact. */
export function unescapeUrlBraces<T>(url: T): T {
  return typeof url === "string" && url ? (url.replace(/\\([{}])/g, "$1") as T) : url;
}

export function normalizeEnvironment(value: unknown): Environment {
  const record = asObject(value);
  return { id: readId(record.id), name: text(record.name), value: text(record.value) };
}

export function normalizeExample(value: unknown): Example {
  const record = asObject(value);
  const example: Example = {
    ...record,
    id: readId(record.id),
    url: unescapeUrlBraces(record.url === undefined ? "" : (record.url as string)),
  };
  if (example.status === null || example.status === "") delete example.status;
  return example;
}

function readOrder(value: unknown): number | "" {
  if (typeof value === "number" && !Number.isNaN(value)) return value;
  if (value === undefined) return 0;
  if (value === "") return "";
  const number = Number(value);
  return Number.isNaN(number) ? 0 : number;
}

function readFolderId(record: Json): unknown {
  if (!("folder_id" in record) && !("folderId" in record)) return record.folder_id;
  const raw = record.folder_id !== undefined ? record.folder_id : record.folderId;
  const number = typeof raw === "number" ? raw : typeof raw === "string" && raw.trim() ? Number(raw) : NaN;
  return Number.isFinite(number) && number !== 0 ? number : undefined;
}

export function normalizeRequest(value: unknown): Request {
  const record = asObject(value);
  const request: Request = {
    ...record,
    id: readId(record.id),
    order: readOrder(record.order),
    url: unescapeUrlBraces(record.url === undefined ? "" : (record.url as string)),
    examples: listOf(record.examples, normalizeExample),
  };
  const folderId = readFolderId(record);
  if (folderId === undefined) delete request.folder_id;
  else request.folder_id = folderId;
  return request;
}

const numericId = (id: unknown) => {
  const number = Number(id);
  return Number.isNaN(number) ? 0 : number;
};

/** A new list ordered by `order` (absent counts as 0), ties by numeric id. */
export function sortRequests<T extends { order?: unknown; id?: unknown }>(requests: readonly T[]): T[] {
  return [...requests].sort(
    (a, b) => numericId(a.order ?? 0) - numericId(b.order ?? 0) || numericId(a.id) - numericId(b.id),
  );
}

/** The sorted ids with the moved one inserted where the target stood; unchanged when either is missing. */
export function moveIdInOrder(
  requests: readonly { order?: unknown; id?: unknown }[],
  movedId: unknown,
  targetId: unknown,
): number[] {
  const ids = sortRequests(requests).map((request) => Number(request.id));
  const from = ids.indexOf(Number(movedId));
  const to = ids.indexOf(Number(targetId));
  if (from < 0 || to < 0 || from === to) return ids;
  const moved = ids.splice(from, 1)[0]!;
  ids.splice(to, 0, moved);
  return ids;
}

export function normalizeFolder(value: unknown): Folder {
  const record = asObject(value);
  return {
    ...record,
    id: readId(record.id),
    name: nameText(record.name),
    children: listOf(firstPresent(record, ["children", "subfolders", "sub_folders"]), normalizeFolder),
    requests: sortRequests(listOf(firstPresent(record, ["requests", "folder_requests", "items"]), normalizeRequest)),
  };
}

export function normalizeProject(value: unknown): Project {
  const record = asObject(value);
  return {
    ...record,
    id: readId(record.id),
    name: nameText(record.name),
    color: record.color === undefined ? "" : record.color,
    environments: listOf(firstPresent(record, ["environments", "environment"]), normalizeEnvironment),
    folders: listOf(firstPresent(record, ["folders", "folder", "collections"]), normalizeFolder),
  };
}

export function normalizeWorkspaceTree(value: unknown): WorkspaceTree {
  const record = asObject(value);
  return {
    ...record,
    id: readId(record.id),
    slug: text(record.slug),
    name: text(record.name),
    environments: listOf(record.environments, normalizeEnvironment),
    projects: listOf(firstPresent(record, ["projects", "collections"]), normalizeProject),
  };
}

/** Finds the workspace inside the detail call's data, however deeply the service wrapped it. */
export function unwrapWorkspaceDetail(value: unknown): unknown {
  let current = value;
  while (isObject(current)) {
    if ("projects" in current || "collections" in current) return current;
    if (isObject(current.data)) current = current.data;
    else if (isObject(current.workspace)) current = current.workspace;
    else return current;
  }
  return current;
}

/** The first of the keys holding a text that is not blank, trimmed. */
export function firstText(record: Json, keys: readonly string[]): string | undefined {
  for (const key of keys) {
    const value = record[key];
    if (typeof value === "string" && value.trim()) return value.trim();
  }
  return undefined;
}

/** The member's profile, or null when the body names none of name, mobile and email. */
export function normalizeMemberInfo(body: unknown): MemberInfo | null {
  if (!isObject(body)) return null;
  const source = isObject(body.data) ? body.data : body;
  const info: MemberInfo = {};
  const name = firstText(source, ["name", "full_name", "display_name"]);
  const mobile = firstText(source, ["mobile", "phone", "cellphone"]);
  const email = firstText(source, ["email"]);
  if (name !== undefined) info.name = name;
  if (mobile !== undefined) info.mobile = mobile;
  if (email !== undefined) info.email = email;
  return name === undefined && mobile === undefined && email === undefined ? null : info;
}
