// A read-only view of a very large body shows its first part: the editor builds its lines on
// the page's thread, and tens of megabytes of them would freeze typing for seconds.
import { formatByteSize } from "./byteSize";

export const DISPLAY_CAP_CHARS = 2 * 1024 * 1024;

export function capForDisplay(text: string): string {
  if (text.length <= DISPLAY_CAP_CHARS) return text;
  const cut = text.lastIndexOf("\n", DISPLAY_CAP_CHARS);
  const end = cut > 0 ? cut : DISPLAY_CAP_CHARS;
  return text.slice(0, end) + `\n\n… ${formatByteSize(text.length - end)} more of this body is not shown here; Raw shows it whole.`;
}
