import { MAX_STORED_DEPTH, textNestsDeeperThan } from "./http/nesting.ts";
import { readJsonKeepingNumbers, writeJsonKeepingNumbers } from "./http/numberText.ts";

// The one place where stored rows become the records the service sends, in REST answers and
// in channel payloads alike, so both always agree on shape and key names.

export interface MemberRow {
  id: number;
  mobile: string;
  name: string | null;
  email: string | null;
  created_at: string;
}
export interface WorkspaceRow {
  id: number;
  owner_id: number;
  name: string;
  slug: string;
  created_at: string;
  updated_at: string;
}
export interface ProjectRow {
  id: number;
  workspace_id: number;
  name: string;
  color: string;
  position: number;
  created_at: string;
  updated_at: string;
}
export interface FolderRow {
  id: number;
  project_id: number;
  parent_id: number | null;
  name: string;
  position: number;
  created_at: string;
  updated_at: string;
}
export interface RequestRow {
  id: number;
  folder_id: number;
  name: string;
  method: string;
  url: string;
  params: string | null;
  body_type: string | null;
  body: string | null;
  headers: string | null;
  auth_type: string | null;
  auth: string | null;
  auth_send: string | null;
  ord: number;
  created_at: string;
  updated_at: string;
}
export interface ExampleRow {
  id: number;
  request_id: number;
  name: string;
  method: string | null;
  url: string;
  params: string | null;
  body_type: string | null;
  body: string | null;
  headers: string | null;
  response: string | null;
  response_info: string | null;
  status: string | null;
  position: number;
  created_at: string;
  updated_at: string;
}
export interface EnvironmentRow {
  id: number;
  project_id: number;
  name: string;
  value: string;
  position: number;
  created_at: string;
  updated_at: string;
}
export interface InvitationRow {
  id: number;
  workspace_id: number;
  inviter_id: number;
  mobile: string;
  status: string;
  created_at: string;
}

// Free-form fields (rows, bodies, auth, stored responses) keep the JSON value they were sent as.
export function encodeStored(value: unknown): string | null {
  return value === undefined ? null : writeJsonKeepingNumbers(value);
}
// A read never fails on what is stored: text nested too deep to write out again as a value
// (kept before the write limits held) is answered as the text itself.
export function decodeStored(text: string | null): unknown {
  if (text === null) return null;
  if (textNestsDeeperThan(text, MAX_STORED_DEPTH)) return text;
  try {
    return readJsonKeepingNumbers(text).value;
  } catch {
    return text;
  }
}

export function memberRecord(m: MemberRow) {
  return { id: m.id, name: m.name ?? "", mobile: m.mobile, email: m.email ?? null, created_at: m.created_at };
}

export function workspaceListItem(w: WorkspaceRow) {
  return { id: w.id, slug: w.slug, name: w.name, created_at: w.created_at };
}

export function workspaceRecord(w: WorkspaceRow) {
  return { ...workspaceListItem(w), owner_id: w.owner_id, updated_at: w.updated_at };
}

export function environmentRecord(e: EnvironmentRow) {
  return {
    id: e.id,
    project_id: e.project_id,
    name: e.name,
    value: e.value,
    created_at: e.created_at,
    updated_at: e.updated_at,
  };
}

export function exampleRecord(x: ExampleRow) {
  return {
    id: x.id,
    request_id: x.request_id,
    name: x.name,
    method: x.method ?? "GET",
    url: x.url,
    params: decodeStored(x.params),
    headers: decodeStored(x.headers),
    body_type: x.body_type,
    body: decodeStored(x.body),
    response: decodeStored(x.response),
    response_info: decodeStored(x.response_info),
    status: x.status,
    created_at: x.created_at,
    updated_at: x.updated_at,
  };
}
export type ExampleRecord = ReturnType<typeof exampleRecord>;

export function requestRecord(r: RequestRow, examples: ExampleRow[]) {
  return {
    id: r.id,
    folder_id: r.folder_id,
    name: r.name,
    method: r.method,
    url: r.url,
    params: decodeStored(r.params),
    body_type: r.body_type,
    body: decodeStored(r.body),
    headers: decodeStored(r.headers),
    auth_type: r.auth_type,
    auth: decodeStored(r.auth),
    auth_send: r.auth_send,
    order: r.ord,
    examples: examples.map(exampleRecord),
    created_at: r.created_at,
    updated_at: r.updated_at,
  };
}
export type RequestRecord = ReturnType<typeof requestRecord>;

export interface FolderRecord {
  id: number;
  project_id: number;
  parent_id: number | null;
  name: string;
  created_at: string;
  updated_at: string;
  children: FolderRecord[];
  requests: RequestRecord[];
}

export function folderRecord(f: FolderRow, children: FolderRecord[], requests: RequestRecord[]): FolderRecord {
  return {
    id: f.id,
    project_id: f.project_id,
    parent_id: f.parent_id,
    name: f.name,
    created_at: f.created_at,
    updated_at: f.updated_at,
    children,
    requests,
  };
}

export function projectRecord(p: ProjectRow, environments: EnvironmentRow[], folders: FolderRecord[]) {
  return {
    id: p.id,
    workspace_id: p.workspace_id,
    name: p.name,
    color: p.color,
    environments: environments.map(environmentRecord),
    folders,
    created_at: p.created_at,
    updated_at: p.updated_at,
  };
}
export type ProjectRecord = ReturnType<typeof projectRecord>;

export function workspaceTreeRecord(w: WorkspaceRow, projects: ProjectRecord[]) {
  return { ...workspaceRecord(w), environments: [], projects };
}

export function workspaceInvitationRecord(i: InvitationRow, invitee: MemberRow | undefined) {
  return {
    id: i.id,
    workspace_id: i.workspace_id,
    status: i.status,
    created_at: i.created_at,
    user: { name: invitee?.name ?? "", mobile: i.mobile },
  };
}

export function myInvitationRecord(i: InvitationRow, workspaceName: string) {
  return {
    id: i.id,
    workspace_id: i.workspace_id,
    workspace: workspaceName,
    status: i.status,
    created_at: i.created_at,
  };
}

export interface ReleaseEntry {
  version: string;
  status: string;
  description?: string;
  windows_url?: string;
  mac_url?: string;
  linux_url?: string;
}
export function releaseRecord(r: ReleaseEntry) {
  return {
    version: r.version,
    status: r.status,
    description: r.description ?? "",
    windows_url: r.windows_url ?? "",
    mac_url: r.mac_url ?? "",
    linux_url: r.linux_url ?? "",
  };
}
