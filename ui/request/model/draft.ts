// The editable request of a tab and its rows, and the ids they carry.
import type { HttpMethod } from "./methods";

export type BodyType = "none" | "json" | "multipart" | "form_urlencoded";
export type AuthType = "none" | "bearer" | "basic" | "apikey";
export type FieldType = "text" | "file";

/** A row of parameters, headers or body fields. */
export interface KeyValueRow {
  /** Unique within its list. */
  id: string;
  key: string;
  value: string;
  enabled: boolean;
  /** The row's description: documentation only, never sent. */
  comment?: string;
  /** Body fields only. */
  fieldType?: FieldType;
  /** Body file fields only: the local path, kept in memory; the service stores only the name. */
  filePath?: string;
}

export interface RequestDraft {
  /** A new id for a new request, "srv:" + id for a saved one, "ex:" + id for an example. */
  id: string;
  type: "request";
  name: string;
  method: HttpMethod;
  /** As typed: may lack a scheme and may hold {{name}} references. */
  url: string;
  params: KeyValueRow[];
  headers: KeyValueRow[];
  /** The JSON body text; kept, but not sent, while the body type is another. */
  body: string;
  bodyFields: KeyValueRow[];
  bodyType: BodyType;
  authType: AuthType;
  authToken: string;
  authUsername?: string;
  authPassword?: string;
  /** Header name of an API key; blank means "X-API-Key". */
  authApiKeyName?: string;
  authApiKey?: string;
}

/** Time in base 36 and six random base-36 digits: unique enough within one list. */
export function generateRowId(): string {
  return Date.now().toString(36) + Math.random().toString(36).slice(2, 8);
}

/** No URL, rows, body or credentials. */
export function emptyDraftContent(): Omit<RequestDraft, "id" | "type" | "name" | "method"> {
  return {
    url: "",
    params: [],
    headers: [],
    body: "",
    bodyFields: [],
    bodyType: "none",
    authType: "none",
    authToken: "",
    authUsername: "",
    authPassword: "",
    authApiKeyName: "",
    authApiKey: "",
  };
}

export function newRequestDraft(name = "New Request", method: HttpMethod = "GET"): RequestDraft {
  return { id: generateRowId(), type: "request", name, method, ...emptyDraftContent() };
}

export function newBodyField(): KeyValueRow {
  return { id: generateRowId(), key: "", value: "", enabled: true, fieldType: "text", comment: "" };
}

/** A deep copy: rows are flat records, so copying each row shares nothing. */
export function cloneDraft(draft: RequestDraft): RequestDraft {
  const copyRows = (rows: KeyValueRow[]) => rows.map((row) => ({ ...row }));
  return {
    ...draft,
    params: copyRows(draft.params),
    headers: copyRows(draft.headers),
    bodyFields: copyRows(draft.bodyFields),
  };
}

export function isFieldBody(bodyType: BodyType): boolean {
  return bodyType === "multipart" || bodyType === "form_urlencoded";
}
