// Save of a tab to the service: an example, a saved request, or a new request in its folder.
// Answers true on success; every failure is a toast and false.
import type { QueryClient } from "@tanstack/react-query";
import {
  ApiError,
  apiErrorText,
  canReachWorkspace,
  workspaceTreeKey,
  type RecordId,
  type WorkspaceTree,
} from "../../service";
import {
  examplePayloadFromDraft,
  exampleResponseFields,
  presentText,
  requestPayloadFromDraft,
  responseFieldsText,
  snapshotFromExample,
  type ExamplePayload,
  type ExampleRecord,
  type RequestPayload,
  type ResponseSnapshot,
} from "../../request";
import { createdRequestId, parsePositiveId, type TreeSelection } from "../../tree";
import type { OpenTab, SavedOptions } from "../store";
import { editedRequestFields, savedName } from "./editedFields";

export const SAVE_TEXTS = {
  badExampleRequestId: "Invalid request id on this example tab. Re-open it from the sidebar.",
  exampleSaved: "Example saved",
  badRequestId: "This tab has an invalid request id. Re-open the request from the sidebar or save as a new request.",
  missingFolder: "Missing folder for this request.",
  requestSaved: "Request saved",
  requestCreated: "Request created",
  createdIdUnknown:
    "Request was created but the server id could not be read. Refresh the workspace and open the request from the tree.",
  noFolder: "This draft has no target folder.",
  workspaceGone:
    "Not saved: you can no longer reach this workspace. Your unsaved changes are kept on its page, to copy.",
} as const;

interface Mutation<V> {
  mutateAsync: (variables: V) => Promise<unknown>;
}

export interface SaveContext {
  activeId: RecordId | null;
  queryClient: QueryClient;
  activeTabId: string | null;
  activeExample: ExampleRecord | null;
  updateRequestM: Mutation<{ folderId: number; requestId: number; body: Partial<RequestPayload> }>;
  createRequestM: Mutation<{ folderId: number; payload: RequestPayload }>;
  updateExampleM: Mutation<{ requestId: number; exampleId: number; body: ExamplePayload & { name: string } }>;
  setTabSaved: (tabId: string, requestId: number, title: string, options?: SavedOptions) => void;
  setSelection: (selection: TreeSelection) => void;
  toast: { success: (text: string) => void; error: (text: string) => void };
}

const RESPONSE_FIELDS = ["response", "response_info"] as const;

function exampleBody(
  tab: OpenTab,
  name: string,
  context: SaveContext,
): { body: ExamplePayload & { name: string }; baseline: string | null } {
  const isActive = tab.id === context.activeTabId;
  // The response edited in the tab, whole; else the example's own. The display store's copy is
  // only for showing: it is cut and re-indented.
  const response: ResponseSnapshot | null = tab.exampleResponseEdit ?? null;
  const payload: ExamplePayload = examplePayloadFromDraft({ ...tab.request!, name });
  const fields: Partial<Record<(typeof RESPONSE_FIELDS)[number], string>> = {};
  if (response) {
    const own = exampleResponseFields(response);
    for (const field of RESPONSE_FIELDS) {
      const text = presentText(own[field]);
      if (text !== undefined) fields[field] = text;
    }
  }
  const example =
    tab.sourceExamples?.find((e) => String(e.id) === String(tab.exampleId)) ??
    (isActive ? context.activeExample : null);
  for (const field of RESPONSE_FIELDS) {
    if (fields[field] !== undefined) continue;
    const text = presentText(example?.[field]);
    if (text !== undefined) fields[field] = text;
  }
  const body = { name, ...payload, ...fields };
  const fromFields =
    response ??
    (fields.response !== undefined || fields.response_info !== undefined
      ? snapshotFromExample(fields.response, fields.response_info)
      : null);
  return { body, baseline: fromFields ? responseFieldsText(fromFields) : null };
}

export async function saveTab(tab: OpenTab | undefined, context: SaveContext): Promise<boolean> {
  if (!tab?.request) return false;
  const name = savedName(tab.request);
  const { toast } = context;
  try {
    if (tab.exampleId != null) {
      const requestId = parsePositiveId(tab.requestId);
      if (requestId === null) {
        toast.error(SAVE_TEXTS.badExampleRequestId);
        return false;
      }
      const { body, baseline } = exampleBody(tab, name, context);
      await context.updateExampleM.mutateAsync({ requestId, exampleId: tab.exampleId, body });
      toast.success(SAVE_TEXTS.exampleSaved);
      context.setTabSaved(tab.id, requestId, name, { exampleResponseBaseline: baseline, savedDraft: tab.request });
      return true;
    }
    if (tab.requestId != null) {
      const requestId = parsePositiveId(tab.requestId);
      if (requestId === null) {
        toast.error(SAVE_TEXTS.badRequestId);
        return false;
      }
      if (tab.folderId == null) {
        toast.error(SAVE_TEXTS.missingFolder);
        return false;
      }
      const body = editedRequestFields(tab.request, tab.baselineRequest);
      await context.updateRequestM.mutateAsync({ folderId: tab.folderId, requestId, body });
      toast.success(SAVE_TEXTS.requestSaved);
      // A name left alone is the service's: the title already follows a teammate's rename.
      context.setTabSaved(tab.id, requestId, body.name ?? tab.title, { savedDraft: tab.request });
      context.setSelection({ kind: "request", requestId, folderId: tab.folderId });
      return true;
    }
    if (tab.folderId != null) {
      const folderId = tab.folderId;
      const treeNow = () =>
        context.activeId == null
          ? null
          : (context.queryClient.getQueryData<WorkspaceTree>(workspaceTreeKey(context.activeId)) ?? null);
      const before = treeNow();
      const payload = requestPayloadFromDraft({ ...tab.request, name });
      const answer = await context.createRequestM.mutateAsync({ folderId, payload });
      toast.success(SAVE_TEXTS.requestCreated);
      // Only an id that the tree did not hold before: binding to an older request would
      // overwrite it on the next save.
      const id = createdRequestId(answer, before, treeNow(), folderId, name);
      if (id === null) {
        toast.error(SAVE_TEXTS.createdIdUnknown);
        return false;
      }
      context.setTabSaved(tab.id, id, name, { savedDraft: tab.request });
      context.setSelection({ kind: "request", requestId: id, folderId });
      return true;
    }
    toast.error(SAVE_TEXTS.noFolder);
    return false;
  } catch (error) {
    toast.error(await saveFailureText(error, context));
    return false;
  }
}

/**
 * "Not found" for a save may mean that the member left the workspace (or was removed from it):
 * then the toast says so, and the workspace is loaded again, so the window shows it unavailable.
 */
async function saveFailureText(error: unknown, context: SaveContext): Promise<string> {
  const refused = error instanceof ApiError && (error.httpStatus === 403 || error.httpStatus === 404);
  if (!refused || context.activeId == null || (await canReachWorkspace(context.activeId))) return apiErrorText(error);
  void context.queryClient.invalidateQueries({ queryKey: workspaceTreeKey(context.activeId), exact: true });
  return SAVE_TEXTS.workspaceGone;
}
