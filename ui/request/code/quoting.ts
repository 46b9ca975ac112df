// String literals for the sample languages. Each writes a text so that the language reads back
// exactly that text: its own escapes only, and no interpolation ($x, #{x}, ${x}, \(x)).

/** A JSON string literal: also a valid literal in JavaScript, Python, Java, C# and Go. */
export function jsonQuote(text: string): string {
  return JSON.stringify(text);
}

/** Between single quotes for a POSIX shell; a single quote inside becomes '\''. */
export function shellQuote(text: string): string {
  return "'" + text.replaceAll("'", "'\\''") + "'";
}

const hex = (code: number, width: number) => code.toString(16).padStart(width, "0");
const isControl = (code: number) => code < 0x20 || code === 0x7f;

/** Writes a double-quoted literal with the given escapes; other control characters go to `control`. */
function quoteWith(text: string, named: Record<string, string>, control: (code: number) => string): string {
  let out = '"';
  for (const char of text) {
    const code = char.codePointAt(0)!;
    if (named[char] !== undefined) out += named[char];
    else if (isControl(code)) out += control(code);
    else out += char;
  }
  return out + '"';
}

const COMMON = { '"': '\\"', "\\": "\\\\", "\n": "\\n", "\r": "\\r", "\t": "\\t" };

/** Ruby double quotes: JSON's escapes are Ruby's; "#" before "{", "$" or "@" would interpolate. */
export function rubyQuote(text: string): string {
  return jsonQuote(text).replace(/#(?=[{$@])/g, "\\#");
}

/** PHP double quotes: "$" would interpolate; PHP has no \b and no \u escape, so \xNN. */
export function phpQuote(text: string): string {
  return quoteWith(text, { ...COMMON, $: "\\$", "\f": "\\f", "\v": "\\v" }, (code) => "\\x" + hex(code, 2));
}

/** Swift: no \b, \f or \uXXXX; \u{N} for the rest. A backslash is always escaped, so no \( appears. */
export function swiftQuote(text: string): string {
  return quoteWith(text, { ...COMMON, "\0": "\\0" }, (code) => "\\u{" + hex(code, 1) + "}");
}

/** Kotlin: "$" would interpolate; no \f, so \uXXXX for that and the other control characters. */
export function kotlinQuote(text: string): string {
  return quoteWith(text, { ...COMMON, $: "\\$", "\b": "\\b" }, (code) => "\\u" + hex(code, 4));
}

/** Dart: "$" would interpolate. */
export function dartQuote(text: string): string {
  return quoteWith(
    text,
    { ...COMMON, $: "\\$", "\b": "\\b", "\f": "\\f", "\v": "\\v" },
    (code) => "\\x" + hex(code, 2),
  );
}
