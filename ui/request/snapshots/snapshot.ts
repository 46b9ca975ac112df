// The response as the interface shows, compares and saves it, and the readers of the responses
// that examples have stored over time: a body text with an info text, a recorded response
// object (or a list of one) in the body, or a bare body. No reader throws.
import { displayJson, isSuccessStatus, type StoredResponseInfo } from "../../foundation";
import {
  asText,
  hasMember,
  isAbsent,
  isJsonObject,
  jsonTextOf,
  readJsonText,
  textMember,
  type JsonObject,
} from "../model/storedJson";

/** The stored response record itself, so the display store keeps a snapshot as it is. */
export type ResponseSnapshot = StoredResponseInfo;

export interface ResponseInfo {
  status: number;
  statusText: string;
  timeMs: number;
  sizeBytes: number;
  headers: Record<string, string>;
  contentType: string;
}

/** A stored value read: nothing, a text that is no JSON, or a value with its own JSON writer. */
type MaybeJson =
  | { kind: "none" }
  | { kind: "text"; text: string }
  | { kind: "value"; value: unknown; print: (indent: string) => string };

function parseMaybeJson(value: unknown): MaybeJson {
  if (isAbsent(value)) return { kind: "none" };
  if (typeof value === "string") {
    if (!value.trim()) return { kind: "none" };
    const read = readJsonText(value);
    return read ? { kind: "value", value: read.value, print: read.print } : { kind: "text", text: value };
  }
  return { kind: "value", value, print: (indent) => jsonTextOf(value, indent) };
}

function shownAsText(read: MaybeJson): string {
  if (read.kind === "none") return "";
  if (read.kind === "text") return displayJson(read.text);
  return typeof read.value === "string" ? displayJson(read.value) : read.print("  ");
}

const utf8Length = (text: string) => new TextEncoder().encode(text).length;
const finiteNumber = (value: unknown) => (typeof value === "number" && Number.isFinite(value) ? value : undefined);

function statusNumber(value: unknown): number {
  if (typeof value === "number") return Number.isFinite(value) ? value : 0;
  if (typeof value === "string" && value.trim() !== "") {
    const number = Number(value);
    return Number.isFinite(number) ? number : 0;
  }
  return 0;
}

function isStatusCode(value: unknown): boolean {
  if (typeof value === "number") return Number.isFinite(value) && value >= 100 && value <= 599;
  return typeof value === "string" && /^[0-9]{3}$/.test(value) && Number(value) >= 100 && Number(value) <= 599;
}

function isStoredResponseLike(value: unknown): value is JsonObject {
  if (!isJsonObject(value) || !isStatusCode(value.status)) return false;
  const metadata =
    isJsonObject(value.headers) ||
    typeof value.timeMs === "number" ||
    typeof value.sizeBytes === "number" ||
    typeof value.contentType === "string" ||
    typeof value.statusText === "string";
  return metadata || ((hasMember(value, "data") || hasMember(value, "body")) && hasMember(value, "message"));
}

function headerTexts(value: unknown): Record<string, string> {
  if (!isJsonObject(value)) return {};
  return Object.fromEntries(Object.entries(value).map(([name, member]) => [name, asText(member)]));
}

function infoOf(object: JsonObject): ResponseInfo {
  const headers = headerTexts(object.headers);
  const rawHeaders = isJsonObject(object.headers) ? object.headers : {};
  const contentType =
    textMember(object, "contentType") ??
    textMember(rawHeaders, "content-type") ??
    textMember(rawHeaders, "Content-Type") ??
    "application/json";
  return {
    status: statusNumber(object.status),
    statusText: textMember(object, "message") ?? textMember(object, "statusText") ?? "",
    timeMs: finiteNumber(object.timeMs) ?? 0,
    sizeBytes: finiteNumber(object.sizeBytes) ?? 0,
    headers,
    contentType,
  };
}

/** An example's `response_info` read, or null when it holds no object. */
export function parseResponseInfo(value: unknown): ResponseInfo | null {
  const read = parseMaybeJson(value);
  return read.kind === "value" && isJsonObject(read.value) ? infoOf(read.value) : null;
}

function snapshotFromStoredResponse(object: JsonObject): ResponseSnapshot {
  const info = infoOf(object);
  const { data, body: stored } = object;
  let body = "";
  if (typeof data === "string") body = displayJson(data);
  else if (typeof stored === "string") body = displayJson(stored);
  else if (!isAbsent(data)) body = jsonTextOf(data, "  ");
  else if (!isAbsent(stored)) body = jsonTextOf(stored, "  ");
  return {
    status: info.status,
    statusText: info.statusText,
    ok: isSuccessStatus(info.status),
    timeMs: info.timeMs,
    sizeBytes: finiteNumber(object.sizeBytes) ?? utf8Length(body),
    headers: info.headers,
    body,
    contentType: info.contentType,
  };
}

export function snapshotFromText(text: string, status = 200, statusText = "OK"): ResponseSnapshot {
  return {
    status,
    statusText,
    ok: isSuccessStatus(status),
    timeMs: 0,
    sizeBytes: utf8Length(text),
    headers: {},
    body: text,
    contentType: "application/json",
  };
}

function snapshotFromBareResponse(response: unknown): ResponseSnapshot | null {
  const read = parseMaybeJson(response);
  if (read.kind === "none") return null;
  if (read.kind === "text") return snapshotFromText(displayJson(read.text));
  const { value } = read;
  if (Array.isArray(value)) {
    if (value.length === 0) return null;
    if (value.length === 1 && isStoredResponseLike(value[0])) return snapshotFromStoredResponse(value[0]);
    return snapshotFromText(shownAsText(read));
  }
  if (typeof value === "string") return snapshotFromText(displayJson(value));
  if (isStoredResponseLike(value)) return snapshotFromStoredResponse(value);
  // Objects, numbers and booleans, written with their own tokens.
  return snapshotFromText(read.print(isJsonObject(value) ? "  " : ""));
}

/** The snapshot of an example's stored `response` and `response_info`, or null. */
export function snapshotFromExample(response: unknown, responseInfo?: unknown): ResponseSnapshot | null {
  try {
    if (isAbsent(responseInfo)) return snapshotFromBareResponse(response);
    const info = parseResponseInfo(responseInfo);
    const body = shownAsText(parseMaybeJson(response));
    if (!info && body === "" && isAbsent(response)) return null;
    const status = info ? info.status : 200;
    return {
      status,
      statusText: info ? info.statusText : "OK",
      ok: isSuccessStatus(status),
      timeMs: info ? info.timeMs : 0,
      sizeBytes: info ? info.sizeBytes : utf8Length(body),
      headers: info ? info.headers : {},
      body,
      contentType: info ? info.contentType : "application/json",
    };
  } catch {
    return null;
  }
}
