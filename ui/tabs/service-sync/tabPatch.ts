// One version of a request or example from the service applied to one open tab. A dirty tab
// keeps the user's edits: only its title, folder and examples follow.
import {
  cloneDraft,
  draftFromExample,
  draftFromRequestWithUrlParams,
  draftsEqual,
  exampleResponseBaseline,
  type RequestDraft,
} from "../../request";
import type { Example, ServiceRequest } from "../../service";
import { isNonEmptyValue, mergeExample, sameId } from "../../sync";
import type { OpenTab } from "../store";
import { tabRefreshHelpers } from "./refreshHelpers";

export interface TabPatchOptions {
  /** The change came from another member, on the workspace channel. */
  fromSocket?: boolean;
  /** An example tab takes the stored response as its new baseline. */
  updateResponseBaseline?: boolean;
  /** The example's detail as the query cache holds it (older than the tree's copy). */
  cachedDetail?: Record<string, unknown>;
  /** The project that now holds the request's folder. */
  projectId?: number | null;
}

const EXAMPLE_FIELDS = ["name", "method", "url", "body", "response", "status"] as const;

function examplesChanged(before: OpenTab["sourceExamples"], now: Example[]): boolean {
  if (!before || before.length !== now.length) return true;
  return now.some((example) => {
    const seen = before.find((e) => sameId(e.id, example.id));
    return !seen || EXAMPLE_FIELDS.some((field) => JSON.stringify(seen[field]) !== JSON.stringify(example[field]));
  });
}

function withCarriedPaths(tab: OpenTab, draft: RequestDraft): RequestDraft {
  const previous = tab.request?.bodyFields ?? [];
  if (previous.length === 0) return draft;
  const { carryFilePaths, attachRememberedPaths } = tabRefreshHelpers();
  return { ...draft, bodyFields: attachRememberedPaths(tab.requestId, carryFilePaths(previous, draft.bodyFields)) };
}

const nameText = (value: unknown) => (typeof value === "string" ? value : "");

/** The change for the tab, or null when there is none. */
export function tabPatchFor(
  tab: OpenTab,
  request: ServiceRequest,
  folderId: number,
  options: TabPatchOptions = {},
): Partial<OpenTab> | null {
  const change: Partial<OpenTab> = {};
  const isExample = tab.exampleId != null;
  if (!sameId(tab.folderId, folderId)) change.folderId = folderId;
  // A tab goes with its request into another project (its folder moved, say), draft and all.
  if (options.projectId != null && tab.projectId != null && !sameId(tab.projectId, options.projectId))
    change.projectId = options.projectId;
  if (examplesChanged(tab.sourceExamples, request.examples) || (options.fromSocket && isExample))
    change.sourceExamples = request.examples;

  let draft: RequestDraft;
  let version: Example | null = null;
  let name: string;
  if (isExample) {
    const example = request.examples.find((e) => sameId(e.id, tab.exampleId));
    if (!example) return null;
    version = options.cachedDetail ? mergeExample(options.cachedDetail, example) : example;
    draft = withCarriedPaths(tab, draftFromExample(version, request.method, request.url ?? ""));
    name = nameText(version.name);
  } else {
    draft = withCarriedPaths(tab, draftFromRequestWithUrlParams(request));
    name = nameText(request.name);
  }

  if (!tab.isDirty && !(tab.request && draftsEqual(draft, tab.request))) {
    change.request = draft;
    change.baselineRequest = cloneDraft(draft);
    change.isDirty = false;
    change.requestRevision = (tab.requestRevision ?? 0) + 1;
  }
  if (
    version &&
    !tab.isDirty &&
    options.updateResponseBaseline &&
    (isNonEmptyValue(version.response) || isNonEmptyValue(version.response_info))
  ) {
    change.baselineExampleResponse = exampleResponseBaseline(version.response, version.response_info);
  }
  if (name && name !== tab.title) change.title = name;
  return Object.keys(change).length > 0 ? change : null;
}
