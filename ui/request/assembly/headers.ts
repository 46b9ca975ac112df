// The header map of a send: the enabled header rows, then the authorisation header, then the
// body's content type. Names compare without regard to case and come out lower-cased, as in a
// fetch header list; a bad name or value stops the send with a message the user sees.
import type { RequestDraft } from "../model/draft";
import type { OutgoingBody } from "./outgoingBody";
import type { Substitute } from "./variables";

const TOKEN = /^[!#$%&'*+\-.^_`|~0-9A-Za-z]+$/;
const EDGE_WHITESPACE = /^[ \t\r\n]+|[ \t\r\n]+$/g;
const holdsBreakOrNul = (value: string) => value.includes("\r") || value.includes("\n") || value.includes("\u0000");

/** The trimmed API key header name, or "X-API-Key" when blank. */
export function apiKeyHeaderName(name: string | undefined): string {
  return (name ?? "").trim() || "X-API-Key";
}

class HeaderList {
  private readonly entries = new Map<string, string>();

  private check(name: string, value: string): string {
    if (!TOKEN.test(name)) throw new Error(`Invalid header name: ${JSON.stringify(name)}`);
    const normalized = value.replace(EDGE_WHITESPACE, "");
    if (holdsBreakOrNul(normalized)) {
      throw new Error(`Invalid value for header ${JSON.stringify(name)}: it holds a line break or a NUL character`);
    }
    return normalized;
  }

  append(name: string, value: string): void {
    const normalized = this.check(name, value);
    const lower = name.toLowerCase();
    const existing = this.entries.get(lower);
    this.entries.set(lower, existing === undefined ? normalized : existing + ", " + normalized);
  }

  set(name: string, value: string): void {
    this.entries.set(name.toLowerCase(), this.check(name, value));
  }

  has(name: string): boolean {
    return this.entries.has(name.toLowerCase());
  }

  toObject(): Record<string, string> {
    const names = [...this.entries.keys()].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
    return Object.fromEntries(names.map((name) => [name, this.entries.get(name)!]));
  }
}

/** Standard Base64 of a text taken one byte per character. */
function basicCredentials(username: string, password: string): string {
  const pair = username + ":" + password;
  if ([...pair].some((char) => char.codePointAt(0)! > 0xff)) {
    throw new Error(
      "The Basic auth user name or password holds a character that cannot be sent (only Latin-1 characters can)",
    );
  }
  return btoa(pair);
}

export function buildRequestHeaders(
  draft: RequestDraft,
  substitute: Substitute,
  outgoingBody?: OutgoingBody,
): Record<string, string> {
  const headers = new HeaderList();
  for (const row of draft.headers) {
    if (row.enabled && row.key !== "") headers.append(substitute(row.key), substitute(row.value));
  }

  if (draft.authType === "bearer" && draft.authToken) {
    headers.set("Authorization", "Bearer " + substitute(draft.authToken));
  } else if (draft.authType === "basic" && draft.authUsername) {
    const password = substitute(draft.authPassword ?? "");
    headers.set("Authorization", "Basic " + basicCredentials(substitute(draft.authUsername), password));
  } else if (draft.authType === "apikey" && draft.authApiKey) {
    headers.set(apiKeyHeaderName(draft.authApiKeyName), substitute(draft.authApiKey));
  }

  if (outgoingBody && outgoingBody.body && outgoingBody.contentType && !headers.has("content-type")) {
    headers.set("content-type", outgoingBody.contentType);
  }
  return headers.toObject();
}
