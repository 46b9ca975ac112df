// A one-pass two-space printer for text that already reads as strict JSON: the same output as
// the token-tree printer (tokens copied as written), at a fraction of its time and memory,
// for bodies of tens of megabytes.

const isSpace = (c: number) => c === 32 || c === 10 || c === 13 || c === 9;
const isDelimiter = (c: number) => isSpace(c) || c === 44 || c === 58 || c === 93 || c === 125;

/** The printed text; with a limit, printing stops at the first line end past it. */
export function prettyStrictJson(text: string, limit = Infinity): { text: string; complete: boolean } {
  const parts: string[] = [];
  const indents = ["\n"];
  const newline = (depth: number) => (indents[depth] ??= "\n" + "  ".repeat(depth));
  let out = "";
  let depth = 0;
  let i = 0;
  const n = text.length;
  let printed = 0;
  while (i < n) {
    if (printed + out.length >= limit) {
      const cut = out.lastIndexOf("\n");
      parts.push(cut > 0 ? out.slice(0, cut) : out);
      return { text: parts.join(""), complete: false };
    }
    const c = text.charCodeAt(i);
    if (c === 34) {
      let j = i + 1;
      while (j < n) {
        const d = text.charCodeAt(j);
        if (d === 92) j += 2;
        else if (d === 34) break;
        else j++;
      }
      out += text.slice(i, j + 1);
      i = j + 1;
    } else if (c === 123 || c === 91) {
      let j = i + 1;
      while (j < n && isSpace(text.charCodeAt(j))) j++;
      const close = c === 123 ? 125 : 93;
      if (text.charCodeAt(j) === close) {
        out += text[i]! + text[j]!;
        i = j + 1;
      } else {
        depth++;
        out += text[i]! + newline(depth);
        i++;
      }
    } else if (c === 125 || c === 93) {
      depth--;
      out += newline(depth) + text[i]!;
      i++;
    } else if (c === 44) {
      out += "," + newline(depth);
      i++;
    } else if (c === 58) {
      out += ": ";
      i++;
    } else if (isSpace(c)) {
      i++;
    } else {
      let j = i + 1;
      while (j < n && !isDelimiter(text.charCodeAt(j))) j++;
      out += text.slice(i, j);
      i = j;
    }
    if (out.length > 1 << 16) {
      parts.push(out);
      printed += out.length;
      out = "";
    }
  }
  parts.push(out);
  return { text: parts.join(""), complete: true };
}
