// Lenient reading of the values the service stores (JSON texts, or values it already decoded).
// Values read from a text are plain JavaScript for field access, but every object and list
// remembers the tokens it came from, so writing it (or one of its members) back as text keeps
// number texts (big integers, 1.0), key order and repeated keys exactly as stored.
import type { Node } from "jsonc-parser";
import { isPlainObject, parseLooseJsonTree, printJsonTree, type JsonTextTree } from "../../foundation";

export type JsonObject = Record<string, unknown>;

const origins = new WeakMap<object, JsonTextTree>();

function printNode(root: Node, source: string, indent = ""): string {
  return printJsonTree({ root, source }, indent);
}

function setMember(target: JsonObject, key: string, value: unknown): void {
  // defineProperty keeps a member named "__proto__" an ordinary member; plain assignment is
  // much faster for every other key.
  if (key === "__proto__")
    Object.defineProperty(target, key, { value, enumerable: true, writable: true, configurable: true });
  else target[key] = value;
}

function valueOfNode(node: Node, source: string): unknown {
  switch (node.type) {
    case "object": {
      const out: JsonObject = {};
      for (const property of node.children ?? []) {
        const [keyNode, valueNode] = property.children ?? [];
        if (keyNode && valueNode) setMember(out, String(keyNode.value), valueOfNode(valueNode, source));
      }
      origins.set(out, { root: node, source });
      return out;
    }
    case "array": {
      const out = (node.children ?? []).map((child) => valueOfNode(child, source));
      origins.set(out, { root: node, source });
      return out;
    }
    default:
      return node.value;
  }
}

/** A loose JSON text read: its value and a writer that gives its tokens back. */
export interface ReadJson {
  value: unknown;
  /** The value as text: compact without indent, else indented by it. */
  print: (indent?: string) => string;
}

/**
 * Reads a loose JSON text; null for blank or unparseable text or the JSON value null, and for
 * nesting too deep to walk (the readers of stored data never fail).
 */
export function readJsonText(text: string): ReadJson | null {
  try {
    const tree = parseLooseJsonTree(text);
    if (!tree) return null;
    return { value: valueOfNode(tree.root, tree.source), print: (indent = "") => printJsonTree(tree, indent) };
  } catch {
    return null;
  }
}

export const isJsonObject = isPlainObject;

export function isAbsent(value: unknown): value is null | undefined {
  return value === undefined || value === null;
}

export function isBlank(text: string): boolean {
  return text.trim() === "";
}

export function hasMember(value: JsonObject, key: string): boolean {
  return Object.prototype.hasOwnProperty.call(value, key);
}

/** JSON text of a value; objects and lists read from a text come back with their own tokens. */
export function jsonTextOf(value: unknown, indent = ""): string {
  if (typeof value === "object" && value !== null) {
    const origin = origins.get(value);
    if (origin) return printJsonTree(origin, indent);
  }
  return JSON.stringify(value, null, indent) ?? "";
}

/** A value as text: absent gives "", a text is itself, anything else its compact JSON text. */
export function asText(value: unknown): string {
  if (isAbsent(value)) return "";
  if (typeof value === "string") return value;
  return jsonTextOf(value);
}

function nodeAsText(node: Node, source: string): string {
  if (node.type === "string") return String(node.value);
  if (node.type === "null") return "";
  return printNode(node, source);
}

/** Every member of an object in written order (a repeated key each time), values as text. */
export function textEntries(value: JsonObject): Array<[string, string]> {
  const origin = origins.get(value);
  if (!origin) return Object.entries(value).map(([key, member]) => [key, asText(member)]);
  const entries: Array<[string, string]> = [];
  for (const property of origin.root.children ?? []) {
    const [keyNode, valueNode] = property.children ?? [];
    if (keyNode && valueNode) entries.push([String(keyNode.value), nodeAsText(valueNode, origin.source)]);
  }
  return entries;
}

/** One member as text, with its own number text when the object was read from a text. */
export function memberText(value: JsonObject, key: string): string {
  const origin = origins.get(value);
  if (!origin || !hasMember(value, key)) return asText(value[key]);
  const properties = origin.root.children ?? [];
  for (let i = properties.length - 1; i >= 0; i--) {
    const [keyNode, valueNode] = properties[i]!.children ?? [];
    if (keyNode && valueNode && keyNode.value === key) return nodeAsText(valueNode, origin.source);
  }
  return asText(value[key]);
}

/** A value as a list: a list is itself, a text holding a JSON list is read, anything else gives []. */
export function asList(value: unknown): unknown[] {
  if (Array.isArray(value)) return value;
  if (typeof value === "string") {
    const read = readJsonText(value);
    return read && Array.isArray(read.value) ? read.value : [];
  }
  return [];
}

/** A value as an object: an object is itself, a text holding a JSON object is read, else {}. */
export function asObject(value: unknown): JsonObject {
  if (isJsonObject(value)) return value;
  if (typeof value === "string") {
    const read = readJsonText(value);
    return read && isJsonObject(read.value) ? read.value : {};
  }
  return {};
}

/** A member when it is a text, else undefined. */
export function textMember(value: JsonObject, key: string): string | undefined {
  const member = value[key];
  return typeof member === "string" ? member : undefined;
}
