// The service's answer envelope and the failures built from it. The seed of the service
// client: the service subsystem grows this module with the rest of its records.
import { isAxiosError } from "axios";
import { isPlainObject } from "../foundation";

export interface ApiEnvelope {
  status: boolean;
  message: string | null;
  data?: unknown;
  errors?: Record<string, unknown>;
}

const isRecord = isPlainObject;

/** Reads an answer body; anything but a JSON object is a failed envelope with nothing else. */
export function readEnvelope(body: unknown): ApiEnvelope {
  if (!isRecord(body)) return { status: false, message: null };
  const status =
    typeof body.status === "boolean" ? body.status : typeof body.success === "boolean" ? body.success : false;
  const envelope: ApiEnvelope = { status, message: typeof body.message === "string" ? body.message : null };
  if ("data" in body) envelope.data = body.data;
  if (isRecord(body.errors)) envelope.errors = body.errors;
  return envelope;
}

/** A failed service call: the envelope, and the HTTP status when an answer came with one. */
export class ApiError extends Error {
  readonly envelope: ApiEnvelope;
  readonly httpStatus?: number;

  constructor(envelope: ApiEnvelope, httpStatus?: number) {
    super(envelope.message ?? "Request failed");
    this.name = "ApiError";
    this.envelope = envelope;
    if (httpStatus !== undefined) this.httpStatus = httpStatus;
  }
}

/** The status of the answer a failure carries, if any. */
function answerStatus(failure: unknown): number | undefined {
  return isAxiosError(failure) ? failure.response?.status : undefined;
}

/** Turns any failure of a call into an ApiError. */
export function toApiError(failure: unknown): ApiError {
  if (failure instanceof ApiError) return failure;
  const httpStatus = answerStatus(failure);
  const body = isAxiosError(failure) ? failure.response?.data : undefined;
  if (body !== undefined && body !== null && body !== "") return new ApiError(readEnvelope(body), httpStatus);
  const message = failure instanceof Error ? failure.message : "Network error";
  return new ApiError({ status: false, message }, httpStatus);
}

/** Performs a call and gives the envelope's data, or fails with an ApiError. */
export async function unwrapEnvelope(call: Promise<{ data: unknown }>): Promise<unknown> {
  let answer: { data: unknown };
  try {
    answer = await call;
  } catch (failure) {
    throw toApiError(failure);
  }
  const envelope = readEnvelope(answer.data);
  if (!envelope.status) throw new ApiError(envelope);
  return envelope.data;
}

function errorTexts(value: unknown): string[] {
  if (typeof value === "string") return value.trim() ? [value.trim()] : [];
  if (Array.isArray(value))
    return value.flatMap((item) => (typeof item === "string" && item.trim() ? [item.trim()] : []));
  return [];
}

/** The one text shown for any failed remote action. */
export function apiErrorText(error: unknown): string {
  if (error instanceof ApiError) {
    const pieces = error.envelope.errors ? Object.values(error.envelope.errors).flatMap(errorTexts) : [];
    if (pieces.length) return pieces.join("\n");
    return error.envelope.message ?? "Request failed";
  }
  if (error instanceof Error) return error.message;
  return "Unexpected error";
}

/** The service refused the member's token (401). */
export function isRefusedToken(error: unknown): boolean {
  if (error instanceof ApiError) return error.httpStatus === 401;
  return answerStatus(error) === 401;
}

/** Performs a call and gives the body's `data` when it has that key, else the body; no status is read. */
export async function unwrapData(call: Promise<{ data: unknown }>): Promise<unknown> {
  let answer: { data: unknown };
  try {
    answer = await call;
  } catch (failure) {
    // A refusal carries the service's own reason, as every other call's does.
    throw toApiError(failure);
  }
  const body = answer.data;
  return isPlainObject(body) && "data" in body ? body.data : body;
}
