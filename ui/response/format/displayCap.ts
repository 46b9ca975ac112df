// A read-only view of a very large body shows its first part: the editor builds its lines on
// the page's thread, and tens of megabytes of them would freeze typing for seconds.
import { formatByteSize } from "./byteSize";

export const DISPLAY_CAP_CHARS = 512 * 1024;

export const capNote = (bodyLength: number) =>
  `\n\n… the rest of this ${formatByteSize(bodyLength)} body is not shown here; Raw shows it whole.`;

/** The text cut at a line end near the cap, with the note; short texts unchanged. */
export function capForDisplay(text: string, bodyLength = text.length): string {
  if (text.length <= DISPLAY_CAP_CHARS) return text;
  const cut = text.lastIndexOf("\n", DISPLAY_CAP_CHARS);
  return text.slice(0, cut > 0 ? cut : DISPLAY_CAP_CHARS) + capNote(bodyLength);
}
