// The display state of one tab key, its stored form and the bounds of the whole store.
import {
  isPlainObject,
  isStrictJson,
  maskCredentialHeader,
  maskUrlPasswords,
  prettyJson,
  prettyStrictJson,
  type ResponseDisplayEntry,
  type ResponseDisplaySnapshot,
} from "../../foundation";

export const DISPLAY_KEY_LIMIT = 50;
export const STORED_BODY_LIMIT = 48_000;
export const TRUNCATION_MARK = "\n… [truncated for storage]";

export const emptyEntry = (): ResponseDisplayEntry => ({
  response: null,
  errorMessage: null,
  failedRequest: null,
  cancelled: false,
});

/** The failed request alone does not count: it only names what the outcome belongs to. */
export function isEmptyEntry(entry: ResponseDisplayEntry): boolean {
  return entry.response === null && entry.errorMessage === null && !entry.cancelled;
}

function cutBody(body: string): string {
  if (body.length <= STORED_BODY_LIMIT) return body;
  // Already cut (a stored copy written back, or read back): cutting again would cut its mark.
  if (body.length <= STORED_BODY_LIMIT + TRUNCATION_MARK.length && body.endsWith(TRUNCATION_MARK)) return body;
  let end = STORED_BODY_LIMIT;
  const last = body.charCodeAt(end - 1);
  if (last >= 0xd800 && last <= 0xdbff) end -= 1;
  return body.slice(0, end) + TRUNCATION_MARK;
}

// Above this size only strict JSON is re-indented: the loose reader's token tree of a body of
// tens of megabytes would hold the page for seconds after each send.
const LOOSE_JSON_LIMIT = 1_000_000;
// Above this size a body is not checked at all (the check of a valid body reads all of it, some
// tenths of a second per ten megabytes on the page's thread): its head is kept as it came.
const STRICT_CHECK_LIMIT = 16_000_000;

/** The two-space form of a JSON body, printed only as far as storing keeps; null for other text. */
function indentedForStorage(body: string): string | null {
  const trimmed = body.trim();
  // Only a body that parses whole is printed: the head of NDJSON, or of a cut answer, would read
  // as one value with its records run together.
  if (trimmed.length > LOOSE_JSON_LIMIT)
    return trimmed.length <= STRICT_CHECK_LIMIT && isStrictJson(trimmed)
      ? prettyStrictJson(trimmed, STORED_BODY_LIMIT * 2).text
      : null;
  if (trimmed && isStrictJson(trimmed)) {
    const head = prettyStrictJson(trimmed, STORED_BODY_LIMIT * 2);
    if (head.complete || head.text.length > STORED_BODY_LIMIT) return head.text;
    return prettyStrictJson(trimmed).text;
  }
  return body.length <= LOOSE_JSON_LIMIT ? prettyJson(body) : null;
}

/** JSON bodies in their two-space form, long bodies cut; everything else kept. */
export function storeForm(entry: ResponseDisplayEntry): ResponseDisplayEntry {
  const response = entry.response;
  if (!response) return entry;
  const pretty = response.body ? indentedForStorage(response.body) : null;
  const body = cutBody(pretty ?? response.body);
  return body === response.body ? entry : { ...entry, response: { ...response, body } };
}

/**
 * The entry as it is written to disk: credential header values and URL passwords masked.
 * Memory keeps them whole, so the panel shows this run's responses as they came.
 */
export function maskedForDisk(entry: ResponseDisplayEntry): ResponseDisplayEntry {
  const { response, failedRequest, errorMessage } = entry;
  return {
    ...entry,
    response: response && {
      ...response,
      headers: Object.fromEntries(
        Object.entries(response.headers).map(([name, value]) => [name, maskCredentialHeader(name, value)]),
      ),
    },
    failedRequest: failedRequest && { ...failedRequest, url: maskUrlPasswords(failedRequest.url) },
    errorMessage: errorMessage === null ? null : maskUrlPasswords(errorMessage),
  };
}

const isObject = isPlainObject;

// Held to the limits of a written entry: a damaged or foreign store may hold a body of any size.
function readEntry(value: unknown): ResponseDisplayEntry | null {
  if (!isObject(value)) return null;
  const response =
    isObject(value.response) && typeof value.response.body === "string"
      ? (value.response as unknown as ResponseDisplayEntry["response"])
      : null;
  const failed = isObject(value.failedRequest)
    ? (value.failedRequest as unknown as ResponseDisplayEntry["failedRequest"])
    : null;
  return storeForm({
    response,
    errorMessage: typeof value.errorMessage === "string" ? value.errorMessage : null,
    failedRequest: failed,
    cancelled: value.cancelled === true,
  });
}

/** Any stored value as a snapshot: unknown keys and unreadable entries dropped, the newest 50 kept. */
export function readSnapshot(value: unknown): ResponseDisplaySnapshot {
  if (!isObject(value)) return { order: [], entries: {} };
  const rawEntries = isObject(value.entries) ? value.entries : {};
  const entries: Record<string, ResponseDisplayEntry> = {};
  const order: string[] = [];
  const seen = new Set<string>();
  const rawOrder = Array.isArray(value.order) ? value.order : [];
  for (let i = rawOrder.length - 1; i >= 0 && order.length < DISPLAY_KEY_LIMIT; i--) {
    const key: unknown = rawOrder[i];
    if (typeof key !== "string" || seen.has(key) || !Object.hasOwn(rawEntries, key)) continue;
    seen.add(key);
    const entry = readEntry(rawEntries[key]);
    if (!entry || isEmptyEntry(entry)) continue;
    order.unshift(key);
    entries[key] = entry;
  }
  return { order, entries };
}

/**
 * The stored entries that name their member. An earlier version's keys named none: whose they
 * were is unknown, so they are never shown.
 */
export function memberEntriesOnly(snapshot: ResponseDisplaySnapshot, isMemberKey: (key: string) => boolean) {
  const order = snapshot.order.filter(isMemberKey);
  const entries: Record<string, ResponseDisplayEntry> = {};
  for (const key of order) entries[key] = snapshot.entries[key] as ResponseDisplayEntry;
  return { order, entries };
}

/** Trims order to the limit from its front; the trimmed keys' entries go too. */
export function trimSnapshot(snapshot: ResponseDisplaySnapshot): ResponseDisplaySnapshot {
  if (snapshot.order.length <= DISPLAY_KEY_LIMIT) return snapshot;
  const order = snapshot.order.slice(snapshot.order.length - DISPLAY_KEY_LIMIT);
  const entries: Record<string, ResponseDisplayEntry> = {};
  for (const key of order) {
    const entry = snapshot.entries[key];
    if (entry) entries[key] = entry;
  }
  return { order, entries };
}

/**
 * The loaded store under what memory changed while it loaded: keys changed in memory keep
 * memory's state (an entry or its absence) and stay the most recently used.
 */
export function mergeLoaded(
  loaded: ResponseDisplaySnapshot,
  memory: ResponseDisplaySnapshot,
  changedKeys: ReadonlySet<string>,
): ResponseDisplaySnapshot {
  const order = loaded.order.filter((key) => !changedKeys.has(key));
  const entries: Record<string, ResponseDisplayEntry> = {};
  for (const key of order) entries[key] = loaded.entries[key] as ResponseDisplayEntry;
  for (const key of memory.order) {
    const entry = memory.entries[key];
    if (!entry) continue;
    if (!changedKeys.has(key) && Object.hasOwn(entries, key)) continue;
    order.push(key);
    entries[key] = entry;
  }
  return trimSnapshot({ order, entries });
}
