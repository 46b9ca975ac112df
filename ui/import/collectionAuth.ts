// The collection as it is sent for import: the text checked to be a JSON object, and the bearer
// token that requests inherit from their folders and from the collection written onto each
// request, so the service need not follow the inheritance. Everything else passes untouched,
// as text.

import { applyEdits, getNodeValue, type Edit, type Node } from "jsonc-parser";
import { isPlainObject, parseLooseJsonTree } from "../foundation";

type JsonObject = Record<string, unknown>;

const isObject = isPlainObject;
const isNonBlankText = (value: unknown): value is string => typeof value === "string" && value.trim() !== "";

export const EMPTY_COLLECTION_MESSAGE = "Paste or upload a JSON collection first.";
export const NOT_AN_OBJECT_MESSAGE = "Collection must be a JSON object.";

/** The parsed collection; fails with the parser's own message, or one of the two above. */
export function parseCollectionText(text: string): unknown {
  const trimmed = text.trim();
  if (!trimmed) throw new Error(EMPTY_COLLECTION_MESSAGE);
  const parsed: unknown = JSON.parse(trimmed);
  // An array passes: the service answers for it.
  if (parsed === null || typeof parsed !== "object") throw new Error(NOT_AN_OBJECT_MESSAGE);
  return parsed;
}

/** The token of a bearer authorisation: the enabled "token" entry first, else any enabled entry with a value. */
export function bearerTokenOf(auth: unknown): string | undefined {
  if (!isObject(auth) || !Array.isArray(auth.bearer) || auth.bearer.length === 0) return undefined;
  const usable = auth.bearer.filter(
    (entry): entry is JsonObject => isObject(entry) && entry.disabled !== true && isNonBlankText(entry.value),
  );
  const named = usable.find((entry) => typeof entry.key === "string" && entry.key.trim().toLowerCase() === "token");
  const chosen = named ?? usable[0];
  return chosen ? (chosen.value as string).trim() : undefined;
}

const tokenEntry = (token: string) => ({ key: "token", value: token, type: "string" });

// The collection is changed as text, member by member, so every token not changed (number
// texts such as 1.0 or 12345678901234567890, key order, repeated keys) reaches the service as
// written. A repeated key counts by its last occurrence, as the service's reader takes it.
function memberNode(object: Node, key: string): Node | undefined {
  let found: Node | undefined;
  for (const property of object.children ?? []) {
    const [name, value] = property.children ?? [];
    if (name?.value === key && value) found = value;
  }
  return found;
}

const objectValue = (node: Node | undefined): JsonObject | undefined => {
  if (node?.type !== "object") return undefined;
  const value: unknown = getNodeValue(node);
  return isObject(value) ? value : undefined;
};

/** The edit that gives an object's member this JSON text, replacing its value or adding it. */
function setMember(object: Node, key: string, content: string): Edit {
  const existing = memberNode(object, key);
  if (existing) return { offset: existing.offset, length: existing.length, content };
  const last = object.children?.at(-1);
  const member = JSON.stringify(key) + ":" + content;
  return last
    ? { offset: last.offset + last.length, length: 0, content: "," + member }
    : { offset: object.offset + 1, length: 0, content: member };
}

/** The edit that makes the inherited token explicit on a request, or none when its auth stays. */
function explicitAuth(request: Node, token: string): Edit | undefined {
  const ownNode = memberNode(request, "auth");
  const own = objectValue(ownNode);
  if (!own) return setMember(request, "auth", JSON.stringify({ type: "bearer", bearer: [tokenEntry(token)] }));
  if (own.type !== "bearer" || bearerTokenOf(own) !== undefined) return undefined;
  return setMember(ownNode!, "bearer", JSON.stringify([tokenEntry(token)]));
}

function defaultTokenOf(collection: Node): string | undefined {
  const variables = memberNode(collection, "variable");
  const definesToken =
    variables?.type === "array" &&
    (variables.children ?? []).some((v) => {
      const key = objectValue(v)?.key;
      return typeof key === "string" && key.trim() === "token";
    });
  return definesToken ? "{{token}}" : undefined;
}

function walkItems(
  items: Node,
  inherited: JsonObject | undefined,
  defaultToken: string | undefined,
  edits: Edit[],
): void {
  for (const item of items.children ?? []) {
    if (item.type !== "object") continue;
    const effective = objectValue(memberNode(item, "auth")) ?? inherited;
    const token = bearerTokenOf(effective) ?? defaultToken;
    const request = memberNode(item, "request");
    if (request?.type === "object" && token !== undefined) {
      const edit = explicitAuth(request, token);
      if (edit) edits.push(edit);
    }
    const children = memberNode(item, "item");
    if (children?.type === "array") walkItems(children, effective, defaultToken, edits);
  }
}

/**
 * The collection text with each request's inherited bearer token written onto it; the
 * collection's own authorisation and everything else stay exactly as written. A text that
 * holds no object (an array included) comes back unchanged.
 */
export function normalizeCollectionAuth(text: string): string {
  const tree = parseLooseJsonTree(text);
  if (!tree || tree.root.type !== "object") return text;
  const items = memberNode(tree.root, "item");
  if (items?.type !== "array") return tree.source;
  const edits: Edit[] = [];
  walkItems(items, objectValue(memberNode(tree.root, "auth")), defaultTokenOf(tree.root), edits);
  return applyEdits(tree.source, edits);
}

/** "12.3 KB" for 12,595 bytes. */
export function fileSizeLabel(bytes: number | undefined): string | null {
  return bytes === undefined ? null : (bytes / 1024).toFixed(1) + " KB";
}

/** Whether a file or path name is a JSON file's, in any letter case. */
export const isJsonFileName = (name: string) => name.toLowerCase().endsWith(".json");

/** The name a dropped path is loaded under: its last segment, trimmed. */
export function droppedFileName(path: string): string {
  return (path.split(/[/\\]/).pop() ?? "").trim() || "collection.json";
}
