// Drafts from the service's saved requests and examples, and the request form it stores.
import { asText } from "./storedJson";
import { authFromServer, authToServer } from "./auth";
import { bodyFromServer, bodyToServer, bodyTypeFromServer, bodyTypeToServer } from "./body";
import { emptyDraftContent, type RequestDraft } from "./draft";
import { normalizeMethod } from "./methods";
import { rowsFromServer, rowsToServer } from "./rows";
import { syncParamsFromUrl } from "./url";

/** What saved requests and examples share; stored forms pass through as received. */
interface StoredContent {
  id: number | string;
  name?: unknown;
  method?: unknown;
  url?: unknown;
  params?: unknown;
  headers?: unknown;
  body_type?: unknown;
  body?: unknown;
}

/** The members of a saved request that the converters read. */
export interface RequestRecord extends StoredContent {
  auth_type?: unknown;
  auth?: unknown;
  auth_send?: unknown;
}

/** The members of a saved example that the converters read. */
export interface ExampleRecord extends StoredContent {
  status?: unknown;
  response?: unknown;
  response_info?: unknown;
}

/** The body of the service's create and update calls for a request, keys in this order. */
export interface RequestPayload {
  name: string;
  method: string;
  url: string;
  params: string;
  body_type: string;
  body: string;
  headers: string;
  auth_type: string;
  auth: string;
  auth_send: string;
}

/** A record without parameter rows has them in its URL's query (other clients store them so). */
function storedParams(record: StoredContent, url: string) {
  const rows = rowsFromServer(record.params);
  return rows.length > 0 ? rows : syncParamsFromUrl(url, rows);
}

function storedContent(record: StoredContent, url: string) {
  const bodyType = bodyTypeFromServer(record.body_type);
  return {
    params: storedParams(record, url),
    headers: rowsFromServer(record.headers),
    ...bodyFromServer(record.body, bodyType),
    bodyType,
  };
}

export function draftFromRequest(request: RequestRecord, draftId?: string): RequestDraft {
  const url = asText(request.url);
  return {
    id: draftId ?? "srv:" + String(request.id),
    type: "request",
    name: asText(request.name),
    method: normalizeMethod(request.method),
    url,
    ...storedContent(request, url),
    ...authFromServer(request.auth_type, request.auth),
  };
}

export function draftFromRequestWithUrlParams(request: RequestRecord, draftId?: string): RequestDraft {
  const draft = draftFromRequest(request, draftId);
  return { ...draft, params: syncParamsFromUrl(draft.url, draft.params) };
}

function exampleIdentity(example: ExampleRecord, requestMethod: unknown, requestUrl: unknown) {
  const ownMethod = asText(example.method).trim();
  return {
    id: "ex:" + String(example.id),
    type: "request" as const,
    name: asText(example.name),
    method: normalizeMethod(ownMethod || requestMethod),
    url: asText(example.url) || asText(requestUrl),
  };
}

/** Examples carry no auth. */
export function draftFromExample(example: ExampleRecord, requestMethod: unknown, requestUrl: unknown): RequestDraft {
  const identity = exampleIdentity(example, requestMethod, requestUrl);
  return {
    ...emptyDraftContent(),
    ...identity,
    ...storedContent(example, identity.url),
  };
}

/** What a tab shows while the example's detail loads. */
export function blankExampleDraft(example: ExampleRecord, requestMethod: unknown, requestUrl: unknown): RequestDraft {
  return {
    ...emptyDraftContent(),
    ...exampleIdentity(example, requestMethod, requestUrl),
  };
}

export function requestPayloadFromDraft(draft: RequestDraft): RequestPayload {
  return {
    name: draft.name,
    method: draft.method,
    url: draft.url,
    params: JSON.stringify(rowsToServer(draft.params)),
    body_type: bodyTypeToServer(draft.bodyType),
    body: bodyToServer(draft),
    headers: JSON.stringify(rowsToServer(draft.headers)),
    ...authToServer(draft),
  };
}
