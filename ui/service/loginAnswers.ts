// Reading the service's sign-in answers: every answer of "/login", successful or not, becomes
// one LoginResult, and the texts the sign-in page shows come from it.
import { isAxiosError } from "axios";
import { firstText, isObject as isRecord } from "./records";

export interface LoginFieldErrors {
  mobile?: string;
  code?: string;
}

export interface LoginResult {
  status: boolean;
  message?: string | null;
  data?: Record<string, unknown> | unknown[];
  errors?: unknown;
  fieldErrors?: LoginFieldErrors;
}

const tokenKeys = ["token", "member_token", "access_token"] as const;
const firstToken = (record: Record<string, unknown>) => firstText(record, tokenKeys);

/** The token of an answer: at its top level first, then inside its `data` object. */
export function findLoginToken(body: unknown): string | undefined {
  if (!isRecord(body)) return undefined;
  return firstToken(body) ?? (isRecord(body.data) ? firstToken(body.data) : undefined);
}

function messagePieces(value: unknown): string[] {
  if (typeof value === "string") return value.trim() ? [value.trim()] : [];
  if (Array.isArray(value))
    return value.flatMap((item) => (typeof item === "string" && item.trim() ? [item.trim()] : []));
  return [];
}

const joined = (pieces: string[]) => (pieces.length ? pieces.join("\n") : undefined);

/** The messages under the given keys, in that order, one a line. */
export function joinFieldMessages(errors: unknown, keys: readonly string[]): string | undefined {
  if (!isRecord(errors)) return undefined;
  return joined(keys.flatMap((key) => messagePieces(errors[key])));
}

/** Every message of an `errors` object, in its order, one a line. */
export function joinAllErrors(errors: unknown): string | undefined {
  if (!isRecord(errors)) return undefined;
  return joined(Object.values(errors).flatMap(messagePieces));
}

const mobileKeys = ["mobile", "phone", "cellphone"] as const;
const codeKeys = ["code", "otp", "verification_code"] as const;

export function normalizeLoginResponse(body: unknown): LoginResult {
  if (!isRecord(body)) return { status: false, message: "Unexpected response" };
  const status =
    typeof body.success === "boolean" ? body.success : typeof body.status === "boolean" ? body.status : false;
  const token = findLoginToken(body);
  // Only a text is a message: anything else reads as none, so the page's own text shows.
  const result: LoginResult = { status, message: typeof body.message === "string" ? body.message : null };
  if (typeof body.data === "object" && body.data !== null) {
    const data: Record<string, unknown> | unknown[] = Array.isArray(body.data)
      ? [...(body.data as unknown[])]
      : { ...body.data };
    if (token !== undefined) (data as Record<string, unknown>).token = token;
    result.data = data;
  } else if (token !== undefined) {
    result.data = { token };
  }
  if ("errors" in body) result.errors = body.errors;
  const own = isRecord(body.fieldErrors) ? body.fieldErrors : {};
  const fieldErrors: LoginFieldErrors = {};
  const mobile =
    joinFieldMessages(body.errors, mobileKeys) ?? (typeof own.mobile === "string" ? own.mobile : undefined);
  const code = joinFieldMessages(body.errors, codeKeys) ?? (typeof own.code === "string" ? own.code : undefined);
  if (mobile !== undefined) fieldErrors.mobile = mobile;
  if (code !== undefined) fieldErrors.code = code;
  if (mobile !== undefined || code !== undefined) result.fieldErrors = fieldErrors;
  return result;
}

/** A failed call: the answer it carries when there is one, else the failure's own message. */
export function readLoginFailure(failure: unknown): LoginResult {
  const body = isAxiosError(failure) ? failure.response?.data : undefined;
  if (body !== undefined && body !== null && body !== "") return normalizeLoginResponse(body);
  return { status: false, message: failure instanceof Error ? failure.message : "Network error" };
}

/** The one text shown for a failed step: the service's texts first, then the fallback. */
export function loginFailureText(result: LoginResult, fallback: string): string {
  const fields = [result.fieldErrors?.mobile, result.fieldErrors?.code].filter((text): text is string => !!text);
  const text =
    joinAllErrors(result.errors) ?? (fields.length ? fields.join("\n") : undefined) ?? result.message ?? fallback;
  return text.trim();
}

/** The token a successful verification carries: the one inside `data`, else anywhere in the body. */
export function verifiedToken(result: LoginResult, body: unknown): string | undefined {
  const data = result.data;
  const inData = isRecord(data) && typeof data.token === "string" && data.token.trim() ? data.token.trim() : undefined;
  return inData ?? findLoginToken(body);
}

/** The answer marks an account that this sign-in created. */
export const isNewAccount = (result: LoginResult) => isRecord(result.data) && result.data.is_new === true;
