// What the service saved, reconciled with what was sent: a body text with comments the service
// returned as equivalent JSON stays the user's, and authorisation the service dropped stays.
import { keepEquivalentJson } from "../foundation";
import { isObject } from "./records";

const NO_AUTH_KINDS = new Set(["none", "", "no_auth", "noauth"]);

function meaningful(auth: unknown): boolean {
  if (auth === null || auth === undefined) return false;
  if (typeof auth === "string") {
    if (!auth.trim()) return false;
    try {
      return meaningful(JSON.parse(auth));
    } catch {
      return true;
    }
  }
  if (Array.isArray(auth)) return auth.length > 0;
  if (isObject(auth)) {
    return Object.values(auth).some((value) => {
      if (typeof value === "string") return value.trim() !== "";
      if (Array.isArray(value)) return value.length > 0;
      if (isObject(value)) return Object.keys(value).length > 0;
      return value !== null && value !== undefined;
    });
  }
  return true;
}

/** Whether a saved request really carries authorisation. */
export function hasMeaningfulAuth(authType: unknown, auth: unknown): boolean {
  const kind =
    typeof authType === "string"
      ? authType.toLowerCase()
      : authType === null || authType === undefined
        ? "none"
        : String(authType).toLowerCase();
  if (NO_AUTH_KINDS.has(kind)) return false;
  return meaningful(auth);
}

type Fields = Record<string, unknown>;

export function preferSentBody<T extends Fields>(sentBody: unknown, saved: T): T {
  if (typeof sentBody !== "string" || !sentBody.trim()) return saved;
  return { ...saved, body: keepEquivalentJson(sentBody, saved.body ?? sentBody) };
}

export function preferSentAuth<T extends Fields>(sent: Fields, saved: T): T {
  if (!hasMeaningfulAuth(sent.auth_type, sent.auth) || hasMeaningfulAuth(saved.auth_type, saved.auth)) return saved;
  return { ...saved, auth_type: sent.auth_type, auth: sent.auth, auth_send: sent.auth_send ?? saved.auth_send };
}

export function mergeSavedRequest<T extends Fields>(sent: Fields, saved: T): T {
  return preferSentAuth(sent, preferSentBody(sent.body, saved));
}
