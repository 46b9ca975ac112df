// The example an example tab shows: the tree's copy of it (the examples of its request, or the
// tab's own list when the tree no longer holds the request) merged with its loaded detail.
import type { ExampleRecord } from "../../request";
import { normalizeExample, type WorkspaceTree } from "../../service";
import { resolveActiveExample } from "../../sync";
import type { OpenTab } from "../../tabs";
import { findRequestInTree } from "../../tree";

export function activeExampleFor(
  tab: OpenTab | null | undefined,
  detail: unknown,
  workspace: WorkspaceTree | null | undefined,
): ExampleRecord | null {
  if (!tab || tab.exampleId == null) return null;
  const found = workspace && tab.requestId != null ? findRequestInTree(workspace, tab.requestId) : null;
  const treeExamples = (found ? found.request.examples : (tab.sourceExamples ?? [])) as Record<string, unknown>[];
  return resolveActiveExample(tab.exampleId, { treeExamples, detail: detail ? normalizeExample(detail) : null });
}
