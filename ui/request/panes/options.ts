// The fixed choices of the editor: its sub-tabs, the preset header chips, and the auth and
// body types in the order they are offered.
import type { AuthType, BodyType, KeyValueRow, RequestDraft } from "../model/draft";
import { generateRowId } from "../model/draft";

export type EditorSubTab = "params" | "auth" | "headers" | "body" | "code";
export const defaultEditorSubTab: EditorSubTab = "params";

export interface PresetHeader {
  id: string;
  category: "JSON" | "API" | "Auth";
  key: string;
  value: string;
}

export const presetHeaders: readonly PresetHeader[] = [
  { id: "json-content-type", category: "JSON", key: "Content-Type", value: "application/json" },
  { id: "json-accept", category: "JSON", key: "Accept", value: "application/json" },
  { id: "json-accept-language", category: "JSON", key: "Accept-Language", value: "en-US,en;q=0.9" },
  { id: "api-user-agent", category: "API", key: "User-Agent", value: "PostmanRuntime/7.39.0" },
  { id: "api-cache-control", category: "API", key: "Cache-Control", value: "no-cache" },
  { id: "api-xrw", category: "API", key: "X-Requested-With", value: "XMLHttpRequest" },
  { id: "auth-bearer", category: "Auth", key: "Authorization", value: "Bearer " },
  { id: "auth-basic", category: "Auth", key: "Authorization", value: "Basic " },
  { id: "auth-api-key", category: "Auth", key: "X-API-Key", value: "" },
];

/** The first row of the preset's key (any case) takes its value and is enabled; else a row is added. */
export function applyPresetHeader(rows: KeyValueRow[], preset: PresetHeader): KeyValueRow[] {
  const wanted = preset.key.toLowerCase();
  const at = rows.findIndex((row) => row.key.trim().toLowerCase() === wanted);
  if (at < 0)
    return [...rows, { id: generateRowId(), key: preset.key, value: preset.value, enabled: true, comment: "" }];
  return rows.map((row, index) => (index === at ? { ...row, value: preset.value, enabled: true } : row));
}

export const authTypeOptions: ReadonlyArray<{ id: AuthType; label: string }> = [
  { id: "none", label: "No Auth" },
  { id: "bearer", label: "Bearer Token" },
  { id: "basic", label: "Basic Auth" },
  { id: "apikey", label: "API Key" },
];

export const bodyTypeOptions: ReadonlyArray<{ id: BodyType; label: string }> = [
  { id: "none", label: "none" },
  { id: "json", label: "JSON" },
  { id: "multipart", label: "multipart/form-data" },
  { id: "form_urlencoded", label: "x-www-form-urlencoded" },
];

/** A different type empties every credential; the current one changes nothing. */
export function switchAuthType(draft: RequestDraft, target: AuthType): Partial<RequestDraft> | null {
  if (target === draft.authType) return null;
  return { authType: target, authToken: "", authUsername: "", authPassword: "", authApiKeyName: "", authApiKey: "" };
}

const countedRows = (rows: KeyValueRow[]) => rows.filter((row) => row.enabled && row.key !== "").length;

/** The badge of each sub-tab (0 shows none). */
export function subTabCounts(draft: RequestDraft): Record<EditorSubTab, number> {
  return {
    params: countedRows(draft.params),
    auth: draft.authType !== "none" ? 1 : 0,
    headers: countedRows(draft.headers),
    body: draft.bodyType !== "none" ? 1 : 0,
    code: 0,
  };
}
