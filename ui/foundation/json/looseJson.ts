// JSON text helpers that tolerate comments and trailing commas. Formatting works on the token
// tree, never through JavaScript values, so number texts (big integers, 1.0), string escapes,
// key order and repeated keys come out exactly as they went in.
import { getNodeValue, parseTree, type Node, type ParseError } from "jsonc-parser";
import { compactStrictJson, isStrictJson } from "./strictJson";

/** A parsed text: the tree of tokens and the source the offsets point into. */
export interface JsonTextTree {
  root: Node;
  source: string;
}

/** Removes // and /* *\/ comments outside double-quoted strings (one pass, escapes respected). */
export function stripJsonComments(text: string): string {
  let out = "";
  let inString = false;
  let escaped = false;
  let i = 0;
  while (i < text.length) {
    const ch = text[i]!;
    if (inString) {
      out += ch;
      if (escaped) escaped = false;
      else if (ch === "\\") escaped = true;
      else if (ch === '"') inString = false;
      i++;
    } else if (ch === '"') {
      inString = true;
      out += ch;
      i++;
    } else if (ch === "/" && text[i + 1] === "/") {
      const end = text.indexOf("\n", i + 2);
      i = end < 0 ? text.length : end;
    } else if (ch === "/" && text[i + 1] === "*") {
      const end = text.indexOf("*/", i + 2);
      i = end < 0 ? text.length : end + 2;
    } else {
      out += ch;
      i++;
    }
  }
  return out;
}

/** Removes each comma outside strings that only white space separates from a "]" or "}". */
export function stripTrailingCommas(text: string): string {
  let out = "";
  let inString = false;
  let escaped = false;
  for (let i = 0; i < text.length; i++) {
    const ch = text[i]!;
    if (inString) {
      if (escaped) escaped = false;
      else if (ch === "\\") escaped = true;
      else if (ch === '"') inString = false;
    } else if (ch === '"') {
      inString = true;
    } else if (ch === ",") {
      let j = i + 1;
      while (j < text.length && /\s/.test(text[j]!)) j++;
      if (text[j] === "]" || text[j] === "}") {
        i = j - 1;
        continue;
      }
    }
    out += ch;
  }
  return out;
}

// The scanner and the printer recurse per nesting level: a text nested deeper than the stack
// allows reads as text that does not parse, never as an exception in a viewer.
function withinStack<T>(work: () => T, fallback: T): T {
  try {
    return work();
  } catch (error) {
    if (error instanceof RangeError) return fallback;
    throw error;
  }
}

function strictTree(source: string): JsonTextTree | null {
  return withinStack(() => {
    const errors: ParseError[] = [];
    const root = parseTree(source, errors, {
      disallowComments: true,
      allowTrailingComma: false,
      allowEmptyContent: false,
    });
    return root && errors.length === 0 ? { root, source } : null;
  }, null);
}

// Most texts hold neither comments nor trailing commas: they skip the character-by-character passes.
const MAY_HAVE_TRAILING_COMMA = /,\s*[\]}]/;

function looseToStrict(text: string): string {
  const uncommented = text.includes("/") ? stripJsonComments(text) : text;
  return MAY_HAVE_TRAILING_COMMA.test(uncommented) ? stripTrailingCommas(uncommented) : uncommented;
}

/**
 * The token tree of a loose JSON text, or null for a blank text, a text that does not parse,
 * or the JSON value null.
 */
export function parseLooseJsonTree(text: string): JsonTextTree | null {
  const trimmed = text.trim();
  if (!trimmed) return null;
  const tree = strictTree(looseToStrict(trimmed)) ?? strictTree(trimmed);
  return tree && tree.root.type !== "null" ? tree : null;
}

/**
 * The value of a loose JSON text as plain JavaScript (for reading fields), or null. Numbers
 * become JavaScript numbers here and a repeated key keeps its last value: use the tree
 * functions below for anything that writes the text back.
 */
export function parseLooseJson(text: string): unknown {
  const tree = parseLooseJsonTree(text);
  return tree ? withinStack(() => getNodeValue(tree.root), null) : null;
}

/** Comments and trailing commas removed, then a strict read; throws when that fails. */
export function parseCommentedJson(text: string): unknown {
  const tree = strictTree(looseToStrict(text));
  const value = tree ? withinStack(() => ({ parsed: getNodeValue(tree.root) }), null) : null;
  if (!value) throw new SyntaxError("Invalid JSON");
  return value.parsed;
}

/** Writes a token tree back: compact without indent, else with that indent per level. */
export function printJsonTree({ root, source }: JsonTextTree, indent = ""): string {
  const raw = (node: Node) => source.slice(node.offset, node.offset + node.length);
  const nl = indent ? "\n" : "";
  const colon = indent ? ": " : ":";
  const print = (node: Node, depth: number): string => {
    if (node.type !== "object" && node.type !== "array") return raw(node);
    const children = node.children ?? [];
    const [open, close] = node.type === "object" ? ["{", "}"] : ["[", "]"];
    if (children.length === 0) return open + close;
    const inner = indent.repeat(depth + 1);
    const items = children.map((child) => {
      if (node.type === "array") return inner + print(child, depth + 1);
      const [key, value] = child.children ?? [];
      return inner + (key ? raw(key) : '""') + colon + (value ? print(value, depth + 1) : "null");
    });
    return open + nl + items.join("," + nl) + nl + indent.repeat(depth) + close;
  };
  return print(root, 0);
}

/** Two-space indentation of a loose JSON text (comments dropped), or null when it does not parse. */
export function prettyJson(text: string): string | null {
  const tree = parseLooseJsonTree(text);
  return tree ? withinStack(() => printJsonTree(tree, "  "), null) : null;
}

export function hasJsonComments(text: string): boolean {
  if (!text.includes("//") && !text.includes("/*")) return false;
  return stripJsonComments(text) !== text;
}

/** For display: blank or commented text unchanged, else indented, else unchanged. */
export function displayJson(text: string): string {
  const trimmed = text.trim();
  if (!trimmed || hasJsonComments(text)) return text;
  return prettyJson(trimmed) ?? text;
}

/** The value without white space; the text unchanged when it does not parse. */
export function compactJson(text: string): string {
  const trimmed = text.trim();
  if (trimmed !== "null" && isStrictJson(trimmed)) return compactStrictJson(trimmed);
  const tree = parseLooseJsonTree(text);
  return tree ? withinStack(() => printJsonTree(tree), text) : text;
}

/** For saving: a commented text stays as typed (trimmed); otherwise compact when it parses. */
export function compactJsonUnlessCommented(text: string): string {
  const trimmed = text.trim();
  if (!trimmed) return "";
  // Strict JSON holds no comments.
  if (isStrictJson(trimmed)) return compactStrictJson(trimmed);
  if (hasJsonComments(trimmed)) return trimmed;
  const tree = parseLooseJsonTree(trimmed);
  return tree ? withinStack(() => printJsonTree(tree), trimmed) : trimmed;
}

function isPresent(value: unknown): boolean {
  return value !== undefined && value !== null;
}

function incomingText(incoming: unknown): string {
  if (typeof incoming === "string") return incoming;
  try {
    return JSON.stringify(incoming, null, 2) ?? String(incoming);
  } catch {
    return String(incoming);
  }
}

/**
 * The body to keep when the service brings one while the user holds a local text: the local
 * text when it carries comments and means exactly the same (same keys in the same order, same
 * number texts), so the user's comments survive; otherwise the incoming body.
 */
export function keepEquivalentJson(local: unknown, incoming: unknown): unknown {
  if (typeof local !== "string" || !local.trim()) return isPresent(incoming) ? incoming : local;
  if (!isPresent(incoming) || incoming === "") return local;
  if (!hasJsonComments(local)) return incoming;
  const a = parseLooseJsonTree(local);
  const b = parseLooseJsonTree(incomingText(incoming));
  return a && b && printJsonTree(a) === printJsonTree(b) ? local : incoming;
}
