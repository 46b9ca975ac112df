// Most JSON texts are strict JSON. The engine's own parser checks that at a fraction of the
// token tree's cost; a checked text is then compacted, or split into its top-level members, by
// one pass over its characters that keeps every token as written (number texts, escapes, key
// order, repeated keys), giving the same texts as the token tree would.

const QUOTE = 34;
const BACKSLASH = 92;
const COMMA = 44;
const COLON = 58;
const OPEN_BRACE = 123;
const CLOSE_BRACE = 125;
const OPEN_BRACKET = 91;
const CLOSE_BRACKET = 93;

const HAS_SPACE = /[ \t\n\r]/;
const isSpace = (code: number) => code === 32 || code === 10 || code === 13 || code === 9;

// A checker that builds nothing: the engine's parser allocates every value it reads, which is
// most of its cost for a large body. Returns the index after the value, or -1.
function checkValue(text: string, start: number): number {
  const i = skipSpace(text, start);
  const code = text.charCodeAt(i);
  if (code === QUOTE) return checkString(text, i);
  if (code === OPEN_BRACE) return checkContainer(text, i, CLOSE_BRACE, true);
  if (code === OPEN_BRACKET) return checkContainer(text, i, CLOSE_BRACKET, false);
  if (code === 116) return text.startsWith("true", i) ? i + 4 : -1;
  if (code === 102) return text.startsWith("false", i) ? i + 5 : -1;
  if (code === 110) return text.startsWith("null", i) ? i + 4 : -1;
  return checkNumber(text, i);
}

function checkContainer(text: string, open: number, close: number, isObject: boolean): number {
  let i = skipSpace(text, open + 1);
  if (text.charCodeAt(i) === close) return i + 1;
  for (;;) {
    if (isObject) {
      if (text.charCodeAt(i) !== QUOTE) return -1;
      i = skipSpace(text, checkString(text, i));
      if (i < 0 || text.charCodeAt(i) !== COLON) return -1;
      i++;
    }
    i = checkValue(text, i);
    if (i < 0) return -1;
    i = skipSpace(text, i);
    const code = text.charCodeAt(i);
    if (code === close) return i + 1;
    if (code !== COMMA) return -1;
    i = skipSpace(text, i + 1);
  }
}

// One string token: no raw control characters, only JSON's escapes.
const STRING_TOKEN = /"[^"\\\u0000-\u001f]*(?:\\(?:["\\/bfnrt]|u[0-9a-fA-F]{4})[^"\\\u0000-\u001f]*)*"/y;

function checkString(text: string, open: number): number {
  STRING_TOKEN.lastIndex = open;
  return STRING_TOKEN.test(text) ? STRING_TOKEN.lastIndex : -1;
}

const isDigit = (code: number) => code >= 48 && code <= 57;

function checkNumber(text: string, start: number): number {
  let i = start;
  if (text.charCodeAt(i) === 45) i++;
  if (text.charCodeAt(i) === 48) i++;
  else if (isDigit(text.charCodeAt(i))) while (isDigit(text.charCodeAt(i))) i++;
  else return -1;
  if (text.charCodeAt(i) === 46) {
    if (!isDigit(text.charCodeAt(++i))) return -1;
    while (isDigit(text.charCodeAt(i))) i++;
  }
  const e = text.charCodeAt(i);
  if (e === 101 || e === 69) {
    const sign = text.charCodeAt(++i);
    if (sign === 43 || sign === 45) i++;
    if (!isDigit(text.charCodeAt(i))) return -1;
    while (isDigit(text.charCodeAt(i))) i++;
  }
  return i;
}

/** Whether the text is strict JSON (white space around it allowed). */
export function isStrictJson(text: string): boolean {
  try {
    const end = checkValue(text, 0);
    return end >= 0 && skipSpace(text, end) === text.length;
  } catch (error) {
    // Nesting deeper than the checker's stack: the engine's parser decides.
    if (!(error instanceof RangeError)) throw error;
    try {
      JSON.parse(text);
      return true;
    } catch {
      return false;
    }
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
  if (text.charCodeAt(skipSpace(text, 0)) !== OPEN_BRACE || !isStrictJson(text)) return null;
  const members: Array<[string, string]> = [];
  let i = skipSpace(text, skipSpace(text, 0) + 1);
  while (text[i] === '"') {
    const keyEnd = stringEnd(text, i);
    const key = JSON.parse(text.slice(i, keyEnd)) as string;
    const start = skipSpace(text, skipSpace(text, keyEnd) + 1);
    const end = valueEnd(text, start);
    const raw = text.slice(start, end);
    const first = raw.charCodeAt(0);
    members.push([
      key,
      first === QUOTE
        ? (JSON.parse(raw) as string)
        : raw === "null"
          ? ""
          : first === OPEN_BRACE || first === OPEN_BRACKET
            ? compactStrictJson(raw)
            : raw,
    ]);
    i = skipSpace(text, end);
    if (text[i] === ",") i = skipSpace(text, i + 1);
  }
  return members;
}
