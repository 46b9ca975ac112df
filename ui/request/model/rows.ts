// Parameter, header and body-field rows as the service stores them, read in every shape it has
// used (rows as JSON text or as lists, records with key and value or plain name-to-value
// objects) and always written in one shape.
import {
  asList,
  asText,
  hasMember,
  isBlank,
  isJsonObject,
  memberText,
  textEntries,
  type JsonObject,
} from "./storedJson";
import { generateRowId, type FieldType, type KeyValueRow } from "./draft";

/** One stored row, keys in this order; `type` for body rows, `description` only when given. */
export interface ServerKeyValueRow {
  key: string;
  value: string;
  type?: FieldType;
  disabled: boolean;
  order: number;
  status: 0 | 1;
  description?: string;
}

const DISABLED_FLAGS = ["disabled", "isDisabled", "is_disabled"] as const;
const ROW_META = new Set(["order", "status", "disabled", "isDisabled", "is_disabled", "comment", "description"]);

const isTrueFlag = (value: unknown) => value === true || value === 1 || value === "1" || value === "true";

/** The first disabled flag that is present, when it says disabled. */
export function disabledFlagSet(element: JsonObject): boolean {
  const flag = DISABLED_FLAGS.find((name) => !isAbsentMember(element, name));
  return flag !== undefined && isTrueFlag(element[flag]);
}

function isAbsentMember(element: JsonObject, name: string): boolean {
  return element[name] === undefined || element[name] === null;
}

export function rowEnabledFromServer(element: JsonObject): boolean {
  if (disabledFlagSet(element)) return false;
  const status = element.status;
  return !(status === 0 || status === false || status === "0");
}

function rowComment(element: JsonObject): string | undefined {
  const comment = asText(element.description).trim() || asText(element.comment).trim();
  return comment || undefined;
}

function readRows(stored: unknown, bodyRows: boolean): KeyValueRow[] {
  const rows: KeyValueRow[] = [];
  for (const element of asList(stored)) {
    if (!isJsonObject(element)) continue;
    if (hasMember(element, "key") && hasMember(element, "value")) {
      const row: KeyValueRow = {
        id: generateRowId(),
        key: memberText(element, "key"),
        value: memberText(element, "value"),
        enabled: rowEnabledFromServer(element),
      };
      const comment = rowComment(element);
      if (comment !== undefined) row.comment = comment;
      if (bodyRows) row.fieldType = asText(element.type ?? "text").toLowerCase() === "file" ? "file" : "text";
      rows.push(row);
      continue;
    }
    const enabled = rowEnabledFromServer(element);
    for (const [key, value] of textEntries(element)) {
      if (ROW_META.has(key) || (bodyRows && key === "type")) continue;
      const row: KeyValueRow = { id: generateRowId(), key, value, enabled };
      if (bodyRows) row.fieldType = "text";
      rows.push(row);
    }
  }
  return rows;
}

export function rowsFromServer(stored: unknown): KeyValueRow[] {
  return readRows(stored, false);
}

export function bodyFieldsFromServer(stored: unknown): KeyValueRow[] {
  return readRows(stored, true);
}

/** The name a file field shows and stores: its value, else the base name of its path. */
export function fileFieldName(row: KeyValueRow): string {
  if (!isBlank(row.value)) return row.value.trim();
  const path = (row.filePath ?? "").trim();
  if (!path) return "";
  return path.split(/[/\\]/).pop() || "file";
}

function writeRows(rows: KeyValueRow[], bodyRows: boolean): ServerKeyValueRow[] {
  const kept = rows.filter(
    (row) =>
      !(
        isBlank(row.key) &&
        isBlank(row.value) &&
        isBlank(row.comment ?? "") &&
        (!bodyRows || isBlank(row.filePath ?? ""))
      ),
  );
  return kept.map((row, index) => {
    const isFile = bodyRows && row.fieldType === "file";
    const description = (row.comment ?? "").trim();
    return {
      key: row.key,
      value: isFile ? fileFieldName(row) : row.value,
      ...(bodyRows ? { type: isFile ? ("file" as const) : ("text" as const) } : {}),
      disabled: !row.enabled,
      order: index + 1,
      status: row.enabled ? (1 as const) : (0 as const),
      ...(description ? { description } : {}),
    };
  });
}

export function rowsToServer(rows: KeyValueRow[]): ServerKeyValueRow[] {
  return writeRows(rows, false);
}

export function bodyFieldsToServer(rows: KeyValueRow[]): ServerKeyValueRow[] {
  return writeRows(rows, true);
}
