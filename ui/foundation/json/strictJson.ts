// Most JSON texts are strict JSON. The engine's own parser checks that at a fraction of the
// token tree's cost; a checked text is then compacted, or split into its top-level members, by
// one pass over its characters that keeps every token as written (number texts, escapes, key
// order, repeated keys), giving the same texts as the token tree would.

const QUOTE = 34;
const BACKSLASH = 92;
const COMMA = 44;
const OPEN_BRACE = 123;
const CLOSE_BRACE = 125;
const OPEN_BRACKET = 91;
const CLOSE_BRACKET = 93;

const HAS_SPACE = /[ \t\n\r]/;
const isSpace = (code: number) => code === 32 || code === 10 || code === 13 || code === 9;

/** Whether the text is strict JSON (white space around it allowed). */
export function isStrictJson(text: string): boolean {
  try {
    JSON.parse(text);
    return true;
  } catch {
    return false;
  }
}

/** The index after the string token that opens at `start`. */
function stringEnd(text: string, start: number): number {
  let i = start + 1;
  for (;;) {
    const quote = text.indexOf('"', i);
    if (quote < 0) return text.length;
    let backslashes = 0;
    while (text.charCodeAt(quote - 1 - backslashes) === BACKSLASH) backslashes++;
    if (backslashes % 2 === 0) return quote + 1;
    i = quote + 1;
  }
}

/** A strict JSON text without the white space between its tokens. */
export function compactStrictJson(text: string): string {
  if (!HAS_SPACE.test(text)) return text;
  const parts: string[] = [];
  let from = 0;
  let i = 0;
  while (i < text.length) {
    const code = text.charCodeAt(i);
    if (code === QUOTE) i = stringEnd(text, i);
    else if (isSpace(code)) {
      if (i > from) parts.push(text.slice(from, i));
      while (i < text.length && isSpace(text.charCodeAt(i))) i++;
      from = i;
    } else i++;
  }
  if (from < text.length) parts.push(from === 0 ? text : text.slice(from));
  return parts.join("");
}

function skipSpace(text: string, i: number): number {
  while (i < text.length && isSpace(text.charCodeAt(i))) i++;
  return i;
}

/** The index after the value that starts at `start` (white space after it not included). */
function valueEnd(text: string, start: number): number {
  let depth = 0;
  let i = start;
  while (i < text.length) {
    const code = text.charCodeAt(i);
    if (code === QUOTE) {
      i = stringEnd(text, i);
      if (depth === 0) return i;
      continue;
    }
    if (code === OPEN_BRACE || code === OPEN_BRACKET) depth++;
    else if (code === CLOSE_BRACE || code === CLOSE_BRACKET) {
      if (depth === 0) return i;
      if (--depth === 0) return i + 1;
    } else if (depth === 0 && (code === COMMA || isSpace(code))) return i;
    i++;
  }
  return i;
}

/**
 * The members of a strict JSON text that holds an object, in written order (a repeated key
 * each time): keys decoded, values as text (a string decoded, null as "", anything else
 * compact); null when the text is not strict JSON or holds no object.
 */
export function strictObjectMembers(text: string): Array<[string, string]> | null {
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  if (typeof value !== "object" || value === null || Array.isArray(value)) return null;
  const members: Array<[string, string]> = [];
  let i = skipSpace(text, skipSpace(text, 0) + 1);
  while (text[i] === '"') {
    const keyEnd = stringEnd(text, i);
    const key = JSON.parse(text.slice(i, keyEnd)) as string;
    const start = skipSpace(text, skipSpace(text, keyEnd) + 1);
    const end = valueEnd(text, start);
    const raw = text.slice(start, end);
    const first = raw.charCodeAt(0);
    members.push([key, first === QUOTE ? (JSON.parse(raw) as string) : raw === "null" ? "" : first === OPEN_BRACE || first === OPEN_BRACKET ? compactStrictJson(raw) : raw]);
    i = skipSpace(text, end);
    if (text[i] === ",") i = skipSpace(text, i + 1);
  }
  return members;
}
