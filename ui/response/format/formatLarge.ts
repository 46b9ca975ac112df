// The shown text of a large response, in the worker. Strict JSON is printed in one pass, and
// only as far as the view shows it, so the first lines come at once; the whole text is then
// checked, and anything that is not strict JSON takes the ordinary way (loose reading or the
// text unchanged).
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

/** A first guess (when the text looks like JSON) and the settled answer, in that order. */
export function formatLargeBody(body: string, early: (guess: FormattedBody) => void = () => undefined): FormattedBody {
  const head = looksLikeJson(body) ? prettyStrictJson(body.trim(), DISPLAY_CAP_CHARS) : null;
  const shown = head && (head.complete ? head.text : head.text + capNote(body.length));
  if (shown !== null) early({ text: shown, isJson: true });
  if (shown !== null && readsAsStrictJson(body)) return { text: shown, isJson: true };
  const settled = formatBody(body);
  return { text: capForDisplay(settled.text, body.length), isJson: settled.isJson };
}
