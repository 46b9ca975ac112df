// What the workspace body shows, decided apart from rendering: the environments panel, an empty
// state, a loading placeholder, the shown tab's editor, or an overview page, in that order of
// precedence; and, for the editor, the keys and flags derived from the shown tab.
import type { ExampleRecord, RequestDraft, ResponseSnapshot } from "../../request";
import { snapshotFromExample } from "../../request";
import type { Folder, Project, RecordId, WorkspaceTree } from "../../service";
import type { OpenTab } from "../../tabs";
import { findFolderInTree, findProjectInTree, type TreeSelection } from "../../tree";

export type BodyView =
  | { kind: "environments" }
  | { kind: "no-workspace" }
  | { kind: "loading" }
  | { kind: "editor"; tab: OpenTab; draft: RequestDraft }
  | { kind: "project"; project: Project }
  | { kind: "folder"; folder: Folder }
  | { kind: "workspace" };

export interface BodyViewInput {
  environmentsOpen: boolean;
  environmentsTabActive: boolean;
  activeId: RecordId | null | undefined;
  workspace: WorkspaceTree | null | undefined;
  isWorkspaceDetailLoading: boolean;
  activeTabForCurrentProject: OpenTab | null | undefined;
  editorRequest: RequestDraft | null | undefined;
  selection: TreeSelection;
}

export function chooseBodyView(input: BodyViewInput): BodyView {
  if (input.environmentsOpen && input.environmentsTabActive) return { kind: "environments" };
  if (input.activeId == null) return { kind: "no-workspace" };
  if (input.isWorkspaceDetailLoading) return { kind: "loading" };
  const tab = input.activeTabForCurrentProject;
  if (tab && input.editorRequest) return { kind: "editor", tab, draft: input.editorRequest };
  const { selection, workspace } = input;
  if (workspace && selection?.kind === "project") {
    const project = findProjectInTree(workspace, selection.projectId);
    if (project) return { kind: "project", project };
  }
  if (workspace && selection?.kind === "folder") {
    const folder = findFolderInTree(workspace, selection.folderId);
    if (folder) return { kind: "folder", folder };
  }
  return { kind: "workspace" };
}

/** The send's response; for an example tab without one, the example's stored response. */
export function shownResponse(
  response: ResponseSnapshot | null | undefined,
  tab: OpenTab,
  activeExample: ExampleRecord | null | undefined,
): ResponseSnapshot | null {
  if (response) return response;
  if (tab.exampleId == null || !activeExample) return null;
  const present = (value: unknown) => value !== undefined && value !== null;
  if (!present(activeExample.response) && !present(activeExample.response_info)) return null;
  return snapshotFromExample(activeExample.response, activeExample.response_info);
}

export interface EditorKeys {
  revision: number;
  /** The undo history of the URL input. */
  urlHistoryKey: string;
  /** The prefix of every other input's undo history. */
  historyPrefix: string;
  /** Request bar and editor start afresh for each tab and revision. */
  editorIdentity: string;
  /** The response panel starts afresh for each tab and example, request or draft. */
  responseIdentity: string;
  /** What the panel's example editors are keyed on. */
  exampleContentKey: string;
}

export function editorKeys(tab: OpenTab): EditorKeys {
  const revision = tab.requestRevision ?? 0;
  const historyPrefix = `tab:${tab.id}:v${revision}`;
  const subject =
    tab.exampleId != null ? `example:${tab.exampleId}` : tab.requestId != null ? `request:${tab.requestId}` : "draft";
  return {
    revision,
    urlHistoryKey: `${historyPrefix}:url`,
    historyPrefix,
    editorIdentity: `${tab.id}:v${revision}`,
    responseIdentity: `${tab.id}:${subject}`,
    exampleContentKey: tab.exampleId != null ? String(tab.exampleId) : tab.id,
  };
}

interface Pending {
  isPending: boolean;
}
interface DetailQuery {
  isLoading: boolean;
  data?: unknown;
}

export interface EditorFlags {
  isExample: boolean;
  saving: boolean;
  canSaveAsExample: boolean;
  isSavingExample: boolean;
  isLoadingExample: boolean;
}

export function editorFlags(
  tab: OpenTab,
  shown: ResponseSnapshot | null,
  mutations: { updateRequestM: Pending; createRequestM: Pending; updateExampleM: Pending; createExampleM: Pending },
  exampleDetailQuery: DetailQuery | null | undefined,
): EditorFlags {
  const isExample = tab.exampleId != null;
  return {
    isExample,
    saving:
      mutations.updateRequestM.isPending || mutations.createRequestM.isPending || mutations.updateExampleM.isPending,
    canSaveAsExample: shown !== null && !isExample && tab.requestId != null,
    isSavingExample: mutations.createExampleM.isPending,
    isLoadingExample: isExample && !!exampleDetailQuery?.isLoading && exampleDetailQuery.data === undefined,
  };
}
