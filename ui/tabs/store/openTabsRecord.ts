// The open tabs of each workspace project in local storage, brought back after a restart.
// Drafts are never stored: a restored tab shows the service's current version. Each member's
// tabs are kept apart (`memberTabsScope`).
import { browserStorage, isPlainObject, readKey, writeKey, type KeyValueStorage } from "../../foundation";
import { blankExampleDraft, cloneDraft, draftFromRequest, exampleResponseBaseline } from "../../request";
import type { ServiceRequest, WorkspaceTree } from "../../service";
import { sameId } from "../../sync";
import { findProjectIdOfFolder, findRequestInTree } from "../../tree";
import { EDITOR_SUB_TABS, type EditorSubTab, type OpenTab } from "./openTab";

export const OPEN_TABS_KEY = "quvo-pm-open-tabs-v2";
export const OPEN_TABS_EARLIER_KEY = "quvo-pm-open-tabs-v1";

export interface PersistedTab {
  id: string;
  title: string;
  requestId?: number;
  exampleId?: number;
  folderId?: number;
  projectId?: number;
  isHidden?: boolean;
  editorSubTab?: EditorSubTab;
}

export interface ProjectTabsEntry {
  tabs: PersistedTab[];
  activeTabId: string | null;
}

export type OpenTabsRecord = Record<string, ProjectTabsEntry>;

export const openTabsKey = (workspaceId: number | string, projectId: number | string): string =>
  `${workspaceId}:${projectId}`;

/**
 * The workspace part of a member's keys: the member's id, encoded, "@" and the workspace id. An
 * entry of an earlier version, keyed by the workspace alone, names no member and is never read.
 */
export const memberTabsScope = (member: string, workspaceId: number | string): string =>
  `${encodeURIComponent(member)}@${workspaceId}`;

const isObject = isPlainObject;

export function readOpenTabsRecord(storage: KeyValueStorage | undefined = browserStorage()): OpenTabsRecord {
  const text = readKey(storage, OPEN_TABS_KEY) ?? readKey(storage, OPEN_TABS_EARLIER_KEY);
  if (text === null) return {};
  try {
    const value: unknown = JSON.parse(text);
    return isObject(value) ? (value as OpenTabsRecord) : {};
  } catch {
    return {};
  }
}

export function writeOpenTabsRecord(
  record: OpenTabsRecord,
  storage: KeyValueStorage | undefined = browserStorage(),
): void {
  writeKey(storage, OPEN_TABS_KEY, JSON.stringify(record));
}

export function tabProjectId(tab: OpenTab, tree: WorkspaceTree | null): number | null {
  if (tab.projectId != null && Number.isFinite(Number(tab.projectId))) return Number(tab.projectId);
  if (tab.folderId != null && tree) return findProjectIdOfFolder(tree, tab.folderId);
  return null;
}

function persistedTab(tab: OpenTab, projectId: number | null): PersistedTab {
  const out: PersistedTab = { id: tab.id, title: tab.title };
  if (tab.requestId != null) out.requestId = tab.requestId;
  if (tab.exampleId != null) out.exampleId = tab.exampleId;
  if (tab.folderId != null) out.folderId = tab.folderId;
  if (projectId != null) out.projectId = projectId;
  if (tab.isHidden != null) out.isHidden = tab.isHidden;
  if (tab.editorSubTab != null) out.editorSubTab = tab.editorSubTab;
  return out;
}

export function readProjectTabs(
  workspaceId: number | string,
  projectId: number | string,
  storage?: KeyValueStorage,
): ProjectTabsEntry | null {
  const entry = readOpenTabsRecord(storage ?? browserStorage())[openTabsKey(workspaceId, projectId)];
  if (!isObject(entry) || !Array.isArray(entry.tabs)) return null;
  return {
    tabs: entry.tabs as PersistedTab[],
    activeTabId: typeof entry.activeTabId === "string" ? entry.activeTabId : null,
  };
}

export function saveProjectTabs(
  workspaceId: number | string,
  projectId: number | string,
  tabs: OpenTab[],
  activeTabId: string | null,
  tree: WorkspaceTree | null,
  storage: KeyValueStorage | undefined = browserStorage(),
): void {
  saveProjectsTabs(workspaceId, new Map([[projectId, activeTabId]]), tabs, tree, storage);
}

/** Several projects' tabs, each with its active tab, stored in one read and one write of the record. */
export function saveProjectsTabs(
  workspaceId: number | string,
  activeTabs: ReadonlyMap<number | string, string | null>,
  tabs: OpenTab[],
  tree: WorkspaceTree | null,
  storage: KeyValueStorage | undefined = browserStorage(),
): void {
  if (activeTabs.size === 0) return;
  const stored = tabs.map((tab) => persistedTab(tab, tabProjectId(tab, tree)));
  const record = readOpenTabsRecord(storage);
  for (const [projectId, activeTabId] of activeTabs) {
    const own = stored.filter((tab) => tab.projectId == null || Number(tab.projectId) === Number(projectId));
    record[openTabsKey(workspaceId, projectId)] = { tabs: own, activeTabId };
  }
  writeOpenTabsRecord(record, storage);
}

export function saveAllProjectTabs(
  workspaceId: number | string,
  tabs: OpenTab[],
  activeTabId: string | null,
  tree: WorkspaceTree | null,
  storage: KeyValueStorage | undefined = browserStorage(),
): void {
  const groups = new Map<number, OpenTab[]>();
  for (const tab of tabs) {
    const project = tabProjectId(tab, tree);
    if (project == null) continue;
    groups.set(project, [...(groups.get(project) ?? []), tab]);
  }
  for (const [project, group] of groups) {
    const active = group.some((t) => t.id === activeTabId)
      ? activeTabId
      : (group.filter((t) => t.isHidden !== true).at(-1)?.id ?? null);
    saveProjectTabs(workspaceId, project, group, active, tree, storage);
  }
}

const asId = (value: unknown): number | null => {
  const n = Number(value);
  return value != null && value !== "" && Number.isFinite(n) ? n : null;
};
const textOr = (value: unknown, fallback: string) => (typeof value === "string" && value ? value : fallback);
const subTab = (value: unknown): EditorSubTab | undefined =>
  EDITOR_SUB_TABS.includes(value as EditorSubTab) ? (value as EditorSubTab) : undefined;

export function restoreProjectTabs(
  tree: WorkspaceTree,
  entry: ProjectTabsEntry,
): { tabs: OpenTab[]; activeTabId: string | null } {
  const tabs: OpenTab[] = [];
  const parentsNeeded = new Map<number, { request: ServiceRequest; folderId: number; projectId: number | undefined }>();
  const requestTab = (
    request: ServiceRequest,
    folderId: number,
    projectId: number | undefined,
    id: string,
    title: string,
  ): OpenTab => {
    const draft = draftFromRequest(request);
    return {
      id,
      title: textOr(request.name, title),
      request: draft,
      baselineRequest: cloneDraft(draft),
      isDirty: false,
      requestId: Number(request.id),
      folderId,
      ...(projectId != null ? { projectId } : {}),
      sourceExamples: request.examples ?? [],
    };
  };
  for (const stored of entry.tabs) {
    if (!isObject(stored) || typeof stored.id !== "string") continue;
    const requestId = asId(stored.requestId);
    const exampleId = asId(stored.exampleId);
    if (requestId == null) continue; // an unsaved draft does not come back
    const found = findRequestInTree(tree, requestId);
    if (!found) continue;
    const { request, folderId } = found;
    const projectId = asId(stored.projectId) ?? findProjectIdOfFolder(tree, folderId) ?? undefined;
    const title = typeof stored.title === "string" ? stored.title : "";
    const editorSubTab = subTab(stored.editorSubTab);
    if (exampleId != null) {
      const example = request.examples.find((e) => sameId(e.id, exampleId));
      if (!example) continue;
      tabs.push({
        id: stored.id,
        title: textOr(example.name, title),
        request: blankExampleDraft(example, request.method, request.url ?? ""),
        isDirty: false,
        requestId,
        exampleId,
        folderId,
        ...(projectId != null ? { projectId } : {}),
        sourceExamples: request.examples ?? [],
        baselineExampleResponse: exampleResponseBaseline(example.response, example.response_info),
        ...(editorSubTab ? { editorSubTab } : {}),
      });
      parentsNeeded.set(requestId, { request, folderId, projectId });
    } else {
      tabs.push({
        ...requestTab(request, folderId, projectId, stored.id, title),
        ...(stored.isHidden === true ? { isHidden: true } : {}),
        ...(editorSubTab ? { editorSubTab } : {}),
      });
    }
  }
  for (const [requestId, { request, folderId, projectId }] of parentsNeeded) {
    if (tabs.some((t) => t.exampleId == null && t.requestId === requestId)) continue;
    tabs.push({ ...requestTab(request, folderId, projectId, `parent-${requestId}`, ""), isHidden: true });
  }
  const activeTabId = tabs.some((t) => t.id === entry.activeTabId)
    ? entry.activeTabId
    : (tabs.filter((t) => t.isHidden !== true).at(-1)?.id ?? null);
  return { tabs, activeTabId };
}
