// The service's form of an example, its stored response fields, its status and the baseline
// that tells whether its response was changed.
import { compactJson } from "../../foundation";
import { isAbsent, jsonTextOf } from "../model/storedJson";
import type { RequestDraft } from "../model/draft";
import { requestPayloadFromDraft, type ExampleRecord, type RequestPayload } from "../model/serviceForms";
import { parseResponseInfo, snapshotFromExample, type ResponseSnapshot } from "./snapshot";

/** The body of the service's example calls, keys in this order; callers add `name`. */
export interface ExamplePayload extends Pick<
  RequestPayload,
  "method" | "url" | "params" | "body_type" | "body" | "headers"
> {
  response?: string;
  response_info?: string;
}

/** The JSON inside an example's `response_info`, keys in this order. */
export interface ExampleResponseInfo {
  status: number;
  message: string;
  headers: Record<string, string>;
  timeMs: number;
  sizeBytes: number;
  contentType: string;
}

export interface ExampleResponseFields {
  response: string;
  response_info: string;
}

export function exampleResponseFields(snapshot: ResponseSnapshot): ExampleResponseFields {
  const info: ExampleResponseInfo = {
    status: snapshot.status,
    message: snapshot.statusText,
    headers: snapshot.headers,
    timeMs: snapshot.timeMs,
    sizeBytes: snapshot.sizeBytes,
    contentType: snapshot.contentType,
  };
  // compactJson keeps the body's own number texts and key order, and leaves other text as it is.
  const response = snapshot.body.trim() ? compactJson(snapshot.body) : "";
  return { response, response_info: JSON.stringify(info) };
}

export function examplePayloadFromDraft(draft: RequestDraft, snapshot?: ResponseSnapshot | null): ExamplePayload {
  const { method, url, params, body_type, body, headers } = requestPayloadFromDraft(draft);
  const payload: ExamplePayload = { method, url, params, body_type, body, headers };
  return snapshot ? { ...payload, ...exampleResponseFields(snapshot) } : payload;
}

/** Two snapshots are the same example response when these texts are equal. */
export function responseFieldsText(snapshot: ResponseSnapshot): string {
  return JSON.stringify(exampleResponseFields(snapshot));
}

export function exampleResponseBaseline(response: unknown, responseInfo?: unknown): string | null {
  const snapshot = snapshotFromExample(response, responseInfo);
  return snapshot ? responseFieldsText(snapshot) : null;
}

const isEmptyField = (value: unknown) => isAbsent(value) || value === "";

/** The example's own status, else the one its stored response carries, else null. */
export function exampleStatus(example: Pick<ExampleRecord, "status" | "response" | "response_info">): number | null {
  try {
    const { status, response, response_info: responseInfo } = example;
    if (!isEmptyField(status)) {
      const own = typeof status === "number" ? status : typeof status === "string" ? Number(status.trim() || NaN) : NaN;
      if (Number.isFinite(own) && own > 0) return own;
    }
    if (!isEmptyField(responseInfo)) {
      const info = parseResponseInfo(responseInfo);
      if (info && info.status > 0) return info.status;
    }
    if (isEmptyField(response)) return null;
    const snapshot = snapshotFromExample(response, responseInfo);
    return snapshot && snapshot.status > 0 ? snapshot.status : null;
  } catch {
    return null;
  }
}

/** A non-blank text as it is, another present value as compact JSON; undefined otherwise. */
export function presentText(value: unknown): string | undefined {
  if (isAbsent(value)) return undefined;
  if (typeof value === "string") return value.trim() ? value : undefined;
  return jsonTextOf(value);
}
