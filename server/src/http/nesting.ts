// How deep a value nests, measured without recursion so that any depth can be measured.
// Values nested deeper than these limits are refused on the way in, because the answers
// that carry them (a workspace tree, a broadcast) could not be written back out.

export const MAX_FIELD_DEPTH = 128; // a free-form field: a body, rows, auth, a stored response
export const MAX_BODY_DEPTH = 256; // a whole request body, a collection document included
// Stored text nested deeper than this (kept before the limits held) is answered as its text.
export const MAX_STORED_DEPTH = 1000;

// True when a parsed value nests more than `limit` arrays and objects deep.
export function nestsDeeperThan(value: unknown, limit: number): boolean {
  const pending: [unknown, number][] = [[value, 0]];
  while (pending.length > 0) {
    const [current, depth] = pending.pop()!;
    if (current === null || typeof current !== "object") continue;
    if (depth + 1 > limit) return true;
    for (const child of Object.values(current)) {
      if (child !== null && typeof child === "object") pending.push([child, depth + 1]);
    }
  }
  return false;
}

// The same for a JSON text, read by its brackets outside strings.
export function textNestsDeeperThan(text: string, limit: number): boolean {
  let depth = 0;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (c === 0x22) i = closingQuote(text, i);
    else if (c === 0x5b || c === 0x7b) {
      if (++depth > limit) return true;
    } else if (c === 0x5d || c === 0x7d) depth--;
  }
  return false;
}

// Where the JSON string opened at `open` ends (the text's length when it does not).
export function closingQuote(text: string, open: number): number {
  let at = open;
  for (;;) {
    at = text.indexOf('"', at + 1);
    if (at < 0) return text.length;
    let slashes = 0;
    while (text.charCodeAt(at - 1 - slashes) === 0x5c) slashes++;
    if (slashes % 2 === 0) return at;
  }
}
