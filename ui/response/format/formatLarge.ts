// The shown text of a large response, in the worker. Strict JSON is printed in one pass, and
// only as far as the view shows it, so the first lines come at once (from the body's first part
// alone, when the view's share of it lies within that part); the whole text is then checked,
// and anything that is not strict JSON takes the ordinary way (loose reading or the text
// unchanged).
import { capForDisplay, capNote, DISPLAY_CAP_CHARS } from "./displayCap";
import { formatBody, type FormattedBody } from "./formattedBody";
import { prettyStrictJson } from "../../foundation";

const looksLikeJson = (text: string) => /^\s*[[{"\-0-9tf]/.test(text);

function readsAsStrictJson(text: string): boolean {
  try {
    return JSON.parse(text) !== null;
  } catch {
    return false;
  }
}

/**
 * The printed head of a body that looks like JSON, from its whole text or from its start alone.
 * A start gives a head only when printing reaches the view's cap within it: the printer reads
 * once from the front, so the whole text then prints the same.
 */
export function printedHead(text: string, bodyLength: number, whole = true): FormattedBody | null {
  if (!looksLikeJson(text)) return null;
  const head = prettyStrictJson(whole ? text.trim() : text.trimStart(), DISPLAY_CAP_CHARS);
  if (head.complete) return whole ? { text: head.text, isJson: true } : null;
  return { text: head.text + capNote(bodyLength), isJson: true };
}

/**
 * A first guess (when the text looks like JSON) and the settled answer, in that order. `shown` is
 * the body's printed head when it is known already (printed from its first part).
 */
export function formatLargeBody(
  body: string,
  early: (guess: FormattedBody) => void = () => undefined,
  shown: FormattedBody | null = printedHead(body, body.length),
): FormattedBody {
  if (shown !== null) early(shown);
  if (shown !== null && readsAsStrictJson(body)) return shown;
  const settled = formatBody(body);
  return { text: capForDisplay(settled.text, body.length), isJson: settled.isJson };
}
