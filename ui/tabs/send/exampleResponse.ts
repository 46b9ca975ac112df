// The response of an example tab: its edits, whether it differs from what was saved, and when
// the example's stored response becomes the tab's display state.
import { responseFieldsText, snapshotFromExample, type ExampleRecord, type ResponseSnapshot } from "../../request";
import { blankResponse, type OpenTab } from "../store";
import { isSuccessStatus } from "../../foundation";

export function patchedExampleResponse(
  shown: ResponseSnapshot | null,
  patch: Partial<ResponseSnapshot>,
): ResponseSnapshot {
  const next = { ...(shown ?? blankResponse()), ...patch };
  if (patch.body !== undefined) next.sizeBytes = new TextEncoder().encode(patch.body).length;
  if (patch.status !== undefined) next.ok = isSuccessStatus(patch.status);
  return next;
}

export function exampleOfTab(tab: OpenTab, activeExample: ExampleRecord | null): ExampleRecord | null {
  return activeExample ?? tab.sourceExamples?.find((e) => String(e.id) === String(tab.exampleId)) ?? null;
}

/**
 * The example's stored response to show for the tab, or null when the tab's display state
 * stays: the user's unsaved edit, the same response already shown, or a shown response that is
 * the saved baseline while the example (from elsewhere) still differs from it.
 */
export function exampleSnapshotToShow(
  tab: OpenTab,
  example: ExampleRecord | null,
  entryResponse: ResponseSnapshot | null,
  responseDirty: boolean,
): ResponseSnapshot | null {
  if (!example || (example.response == null && example.response_info == null)) return null;
  const snapshot = snapshotFromExample(example.response, example.response_info);
  if (!snapshot || responseDirty) return null;
  const exampleText = responseFieldsText(snapshot);
  if (entryResponse) {
    const entryText = responseFieldsText(entryResponse);
    if (entryText === exampleText) return null;
    const baseline = tab.baselineExampleResponse;
    if (baseline != null && entryText === baseline && exampleText !== baseline) return null;
  }
  return snapshot;
}
