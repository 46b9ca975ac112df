import { closingQuote } from "./nesting.ts";

// Finds, in a JSON text and before it is parsed, the first object that holds more than
// `limit` keys, by its path ("item.3.request"; "body" for the whole body). Reading the text
// stops at that key, so a body of a million keys costs no more than one of `limit`.
export function crowdedObject(text: string, limit: number): string | null {
  // Per open object or array: the key or index being read inside it.
  const open: { object: boolean; keys: number; at: string | number }[] = [];
  let stringStart = 0;
  let stringEnd = 0;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (c === 0x22) {
      stringStart = i;
      stringEnd = i = closingQuote(text, i);
    } else if (c === 0x7b || c === 0x5b) open.push({ object: c === 0x7b, keys: 0, at: c === 0x7b ? "" : 0 });
    else if (c === 0x7d || c === 0x5d) open.pop();
    else if (c === 0x2c) {
      const top = open[open.length - 1];
      if (top && !top.object) (top.at as number)++;
    } else if (c === 0x3a) {
      const top = open[open.length - 1];
      if (!top?.object) continue;
      top.at = keyText(text.slice(stringStart, stringEnd + 1));
      if (++top.keys > limit)
        return (
          open
            .slice(0, -1)
            .map((o) => o.at)
            .join(".") || "body"
        );
    }
  }
  return null;
}

function keyText(quoted: string): string {
  try {
    return String(JSON.parse(quoted));
  } catch {
    return quoted.slice(1, -1);
  }
}
