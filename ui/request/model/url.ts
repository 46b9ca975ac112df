// The URL and its parameter rows kept in step. Only the query text is rewritten: the rest of
// the URL stays as typed, so {{name}} references, the host's letter case, a missing scheme, the
// fragment and URLs that do not parse yet all survive. References inside keys and values are
// written as they stand, so they stay readable and the unresolved-variable check still sees them.
import { generateRowId, type KeyValueRow } from "./draft";

const REFERENCE = /\{\{\s*[^}\s]+\s*\}\}/g;
const SCHEME = /^https?:\/\//i;

/** "http://" in front of a trimmed URL that has neither scheme; empty stays empty. */
export function ensureUrlScheme(text: string): string {
  const trimmed = text.trim();
  if (!trimmed) return "";
  return SCHEME.test(trimmed) ? trimmed : "http://" + trimmed;
}

/** The text with every reference blanked out, so separators inside one are not seen. */
function maskReferences(text: string): string {
  return text.replace(REFERENCE, (reference) => "\u0000".repeat(reference.length));
}

interface UrlParts {
  beforeQuery: string;
  query: string | null;
  fragment: string;
}

function splitUrl(url: string): UrlParts {
  const masked = maskReferences(url);
  const hash = masked.indexOf("#");
  const end = hash < 0 ? url.length : hash;
  const question = masked.slice(0, end).indexOf("?");
  return {
    beforeQuery: url.slice(0, question < 0 ? end : question),
    query: question < 0 ? null : url.slice(question + 1, end),
    fragment: url.slice(end),
  };
}

/** Splits a text into references and the runs between them. */
function pieces(text: string): Array<{ reference: boolean; text: string }> {
  const out: Array<{ reference: boolean; text: string }> = [];
  let last = 0;
  for (const match of text.matchAll(REFERENCE)) {
    if (match.index > last) out.push({ reference: false, text: text.slice(last, match.index) });
    out.push({ reference: true, text: match[0] });
    last = match.index + match[0].length;
  }
  if (last < text.length) out.push({ reference: false, text: text.slice(last) });
  return out;
}

function formEncode(text: string): string {
  return new URLSearchParams([["", text]]).toString().slice(1);
}

function formDecode(text: string): string {
  return new URLSearchParams("=" + text.replaceAll("&", "%26")).get("") ?? "";
}

const encodeKeepingReferences = (text: string) =>
  pieces(text)
    .map((piece) => (piece.reference ? piece.text : formEncode(piece.text)))
    .join("");

const decodeKeepingReferences = (text: string) =>
  pieces(text)
    .map((piece) => (piece.reference ? piece.text : formDecode(piece.text)))
    .join("");

/**
 * The application/x-www-form-urlencoded text of the enabled rows that have a key. A row with an
 * empty value whose key the query already writes without "=" (`?debug`) stays that way.
 */
export function queryFromRows(rows: KeyValueRow[], bareKeys: ReadonlySet<string> = new Set()): string {
  return rows
    .filter((row) => row.enabled && row.key.trim() !== "")
    .map((row) =>
      row.value === "" && bareKeys.has(row.key)
        ? encodeKeepingReferences(row.key)
        : encodeKeepingReferences(row.key) + "=" + encodeKeepingReferences(row.value),
    )
    .join("&");
}

interface QueryPair {
  key: string;
  value: string;
  /** Written without "=". */
  bare: boolean;
}

function queryPairList(query: string): QueryPair[] {
  const masked = maskReferences(query);
  const pairs: QueryPair[] = [];
  let start = 0;
  for (let i = 0; i <= query.length; i++) {
    if (i < query.length && masked[i] !== "&") continue;
    const segment = query.slice(start, i);
    const maskedSegment = masked.slice(start, i);
    start = i + 1;
    if (!segment) continue;
    const equals = maskedSegment.indexOf("=");
    const name = equals < 0 ? segment : segment.slice(0, equals);
    const value = equals < 0 ? "" : segment.slice(equals + 1);
    pairs.push({ key: decodeKeepingReferences(name), value: decodeKeepingReferences(value), bare: equals < 0 });
  }
  return pairs;
}

/** The name and value pairs of a query text, decoded, in order. */
export function queryPairs(query: string): Array<[string, string]> {
  return queryPairList(query).map(({ key, value }) => [key, value]);
}

/** The URL with its query rebuilt from the enabled rows (no "?" when there are none). */
export function syncUrlFromParams(url: string, rows: KeyValueRow[]): string {
  const trimmed = url.trim();
  if (!trimmed) return "";
  const { beforeQuery, query: current, fragment } = splitUrl(trimmed);
  const bare = new Set(
    queryPairList(current ?? "")
      .filter((pair) => pair.bare)
      .map((pair) => pair.key),
  );
  const query = queryFromRows(rows, bare);
  return beforeQuery + (query ? "?" + query : "") + fragment;
}

/**
 * The rows re-derived from the URL's query. A pair takes over the id (the first such pair) and
 * comment of the last enabled row with its key. Disabled rows never appear in the URL, so they
 * are kept where they stand; the other rows follow the URL.
 */
export function syncParamsFromUrl(url: string, rows: KeyValueRow[]): KeyValueRow[] {
  const trimmed = url.trim();
  if (!trimmed) return rows;
  const { query } = splitUrl(trimmed);
  const pairs = query === null ? [] : queryPairs(query);
  if (pairs.length === 0) return rows;

  const enabledByKey = new Map<string, KeyValueRow>();
  for (const row of rows) if (row.enabled) enabledByKey.set(row.key, row);
  const idTaken = new Set<string>();
  const fromUrl = pairs.map(([key, value]): KeyValueRow => {
    const existing = enabledByKey.get(key);
    const takeId = existing !== undefined && !idTaken.has(existing.id);
    if (takeId) idTaken.add(existing.id);
    return { id: takeId ? existing.id : generateRowId(), key, value, enabled: true, comment: existing?.comment ?? "" };
  });

  const merged: KeyValueRow[] = [];
  let next = 0;
  for (const row of rows) {
    if (!row.enabled) merged.push(row);
    else if (next < fromUrl.length) merged.push(fromUrl[next++]!);
  }
  return merged.concat(fromUrl.slice(next));
}

/**
 * The rows after the user typed a URL: they follow its query, so a URL typed without one keeps
 * only the disabled rows (never in the URL) and sends no query it does not show.
 */
export function syncParamsFromTypedUrl(url: string, rows: KeyValueRow[]): KeyValueRow[] {
  const { query } = splitUrl(url.trim());
  if (query === null || queryPairs(query).length === 0) return rows.filter((row) => !row.enabled);
  return syncParamsFromUrl(url, rows);
}
