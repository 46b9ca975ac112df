// Whether two drafts differ for the unsaved-changes flag: ids, row ids and a JSON body's
// layout do not count; row order does.
import { compactJsonUnlessCommented } from "../../foundation";
import type { KeyValueRow, RequestDraft } from "./draft";

const rowForCompare = ({ key, value, enabled, comment }: KeyValueRow) => ({
  key,
  value,
  enabled,
  comment: comment ?? "",
});

const fieldForCompare = ({ key, value, enabled, fieldType, filePath, comment }: KeyValueRow) => ({
  key,
  value,
  enabled,
  fieldType: fieldType ?? "text",
  filePath: filePath ?? "",
  comment: comment ?? "",
});

// Every edit compares the draft with its unchanged baseline: the baseline's body, and the
// body between edits of other fields, come back from here instead of being parsed again.
const recentBodies = new Map<string, string>();
const RECENT_BODIES = 4;

function comparableJsonBody(body: string): string {
  const known = recentBodies.get(body);
  if (known !== undefined) return known;
  const compact = compactJsonUnlessCommented(body);
  if (recentBodies.size >= RECENT_BODIES) recentBodies.delete(recentBodies.keys().next().value!);
  recentBodies.set(body, compact);
  return compact;
}

export function normalizeDraftForCompare(draft: RequestDraft) {
  return {
    name: draft.name.trim(),
    method: draft.method,
    url: draft.url,
    params: draft.params.map(rowForCompare),
    headers: draft.headers.map(rowForCompare),
    body: draft.bodyType === "json" ? comparableJsonBody(draft.body) : draft.body,
    bodyFields: draft.bodyFields.map(fieldForCompare),
    bodyType: draft.bodyType,
    authType: draft.authType,
    authToken: draft.authToken ?? "",
    authUsername: draft.authUsername ?? "",
    authPassword: draft.authPassword ?? "",
    authApiKeyName: draft.authApiKeyName ?? "",
    authApiKey: draft.authApiKey ?? "",
  };
}

export function draftsEqual(a: RequestDraft, b: RequestDraft): boolean {
  return JSON.stringify(normalizeDraftForCompare(a)) === JSON.stringify(normalizeDraftForCompare(b));
}
