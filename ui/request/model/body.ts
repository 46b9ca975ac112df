// Request bodies as the service stores them: the body kind's spellings, JSON bodies and the
// form and multipart fields.
import { strictObjectMembers } from "../../foundation";
import { asText, hasMember, isJsonObject, jsonTextOf, readJsonText, textEntries, type ReadJson } from "./storedJson";
import { generateRowId, type BodyType, type KeyValueRow, type RequestDraft } from "./draft";
import { bodyFieldsFromServer, bodyFieldsToServer } from "./rows";

const BODY_TYPE_SPELLINGS: Record<string, BodyType> = {
  none: "none",
  "": "none",
  multipart: "multipart",
  multipartform: "multipart",
  multipart_form: "multipart",
  form_url_encoded: "form_urlencoded",
  form_urlencoded: "form_urlencoded",
  form_url_uncode: "form_urlencoded",
  x_www_form_urlencoded: "form_urlencoded",
  form: "form_urlencoded",
};

const BODY_TYPE_WRITTEN: Record<BodyType, string> = {
  none: "none",
  json: "json",
  multipart: "multipart_form",
  form_urlencoded: "form_url_encoded",
};

/** A stored body kind; every spelling not known is a JSON (raw text) body, an absent one none. */
export function bodyTypeFromServer(stored: unknown): BodyType {
  if (stored === undefined || stored === null) return "none";
  const spelling = asText(stored).trim().toLowerCase().replaceAll("-", "_");
  return BODY_TYPE_SPELLINGS[spelling] ?? "json";
}

export function bodyTypeToServer(bodyType: BodyType): string {
  return BODY_TYPE_WRITTEN[bodyType];
}

/**
 * One property per enabled field with a key, in row order; a repeated key keeps its first
 * place and takes the last value. Written by hand so keys that look like numbers keep their place.
 */
export function fieldsToJsonText(rows: KeyValueRow[], pretty: boolean): string {
  const pairs = new Map<string, string>();
  for (const row of rows) if (row.enabled && row.key.trim()) pairs.set(row.key, row.value);
  if (pairs.size === 0) return "{}";
  const members = [...pairs].map(([key, value]) => JSON.stringify(key) + (pretty ? ": " : ":") + JSON.stringify(value));
  return pretty ? "{\n  " + members.join(",\n  ") + "\n}" : "{" + members.join(",") + "}";
}

/** Fields from a JSON text: a stored row list, or one text field per member of an object. */
export function fieldsFromJsonText(text: string): KeyValueRow[] {
  return fieldsFromRead(readJsonText(text));
}

function fieldsFromRead(read: ReadJson | null): KeyValueRow[] {
  if (!read) return [];
  if (Array.isArray(read.value)) return bodyFieldsFromServer(read.value);
  if (!isJsonObject(read.value)) return [];
  return textEntries(read.value).map(textField);
}

const textField = ([key, value]: [string, string]): KeyValueRow => ({
  id: generateRowId(),
  key,
  value,
  enabled: true,
  fieldType: "text",
});

/** Peels up to five layers of a JSON string quoted inside a JSON string. */
export function unwrapQuotedJsonString(text: string): string {
  let current = text;
  for (let layer = 0; layer < 5; layer++) {
    const trimmed = current.trim();
    if (trimmed.length < 2 || !trimmed.startsWith('"') || !trimmed.endsWith('"')) break;
    let inner: unknown;
    try {
      inner = JSON.parse(trimmed);
    } catch {
      break;
    }
    if (typeof inner !== "string") break;
    current = inner;
  }
  return current;
}

const isRecordRowList = (value: unknown): value is unknown[] =>
  Array.isArray(value) &&
  value.length > 0 &&
  value.every((element) => isJsonObject(element) && hasMember(element, "key") && hasMember(element, "value"));

export interface DraftBody {
  body: string;
  bodyFields: KeyValueRow[];
}

const EMPTY_BODY = (): DraftBody => ({ body: "", bodyFields: [] });

export function bodyFromServer(stored: unknown, bodyType: BodyType): DraftBody {
  if (bodyType === "none") return EMPTY_BODY();
  if (typeof stored === "string") {
    if (!stored.trim()) return EMPTY_BODY();
    const text = unwrapQuotedJsonString(stored.trim()).trim();
    if (!text) return EMPTY_BODY();
    if (bodyType === "json") {
      // A strict JSON object, the usual body, is split into its fields without the token tree.
      const members = strictObjectMembers(text);
      if (members) return { body: text, bodyFields: members.map(textField) };
    }
    const read = readJsonText(text);
    if (bodyType === "json") {
      if (read && isRecordRowList(read.value)) {
        const bodyFields = bodyFieldsFromServer(read.value);
        return { body: fieldsToJsonText(bodyFields, true), bodyFields };
      }
      return { body: text, bodyFields: fieldsFromRead(read) };
    }
    return read && Array.isArray(read.value)
      ? { body: "", bodyFields: bodyFieldsFromServer(read.value) }
      : EMPTY_BODY();
  }
  if (typeof stored === "object" && stored !== null) {
    if (bodyType !== "json") return { body: "", bodyFields: bodyFieldsFromServer(stored) };
    if (Array.isArray(stored)) {
      const bodyFields = bodyFieldsFromServer(stored);
      if (bodyFields.length > 0) return { body: fieldsToJsonText(bodyFields, true), bodyFields };
    }
    const body = jsonTextOf(stored, "  ");
    return { body, bodyFields: fieldsFromJsonText(body) };
  }
  return EMPTY_BODY();
}

/** The body text to store: the JSON text as typed, or the fields as stored rows. */
export function bodyToServer(draft: RequestDraft): string {
  if (draft.bodyType === "none") return "";
  if (draft.bodyType === "json") return draft.body;
  return JSON.stringify(bodyFieldsToServer(draft.bodyFields));
}
