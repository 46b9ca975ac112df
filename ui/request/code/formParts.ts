// The form parts of a multipart sample, and the part heads for languages whose HTTP client has
// no multipart form of its own (the sample then writes the body itself, as the engine would).
import type { OutgoingBody } from "../assembly/outgoingBody";

export type SampleFormPart =
  { kind: "text"; name: string; value: string } | { kind: "file"; name: string; fileName: string; filePath: string };

/** The parts the send would post, in order; null when the body is not multipart. */
export function sampleFormParts(outgoing: OutgoingBody): SampleFormPart[] | null {
  if (!outgoing.multipartParts) return null;
  return outgoing.multipartParts.map((part) =>
    part.kind === "file"
      ? { kind: "file", name: part.fieldName, fileName: part.fileName ?? "", filePath: part.filePath ?? "" }
      : { kind: "text", name: part.fieldName, value: part.value ?? "" },
  );
}

/** The boundary of a hand-written body: no part text holds it (the tests' drafts included). */
const FORM_BOUNDARY = "----QuvoSampleFormBoundary7MA4YWxkTrZu0gW";
export const FORM_CONTENT_TYPE = "multipart/form-data; boundary=" + FORM_BOUNDARY;
export const FILE_PART_TYPE = "application/octet-stream";

/** A name or file name in a part head, escaped as browsers and libcurl do (", CR and LF). */
const headValue = (text: string) =>
  '"' + text.replaceAll('"', "%22").replaceAll("\r", "%0D").replaceAll("\n", "%0A") + '"';

/** The part's Content-Disposition value. */
export function partDisposition(part: SampleFormPart): string {
  const named = "form-data; name=" + headValue(part.name);
  return part.kind === "file" ? named + "; filename=" + headValue(part.fileName) : named;
}

/** The part's head: boundary line, disposition and, for a file, its type, up to the empty line. */
function partHead(part: SampleFormPart): string {
  const type = part.kind === "file" ? `Content-Type: ${FILE_PART_TYPE}\r\n` : "";
  return `--${FORM_BOUNDARY}\r\nContent-Disposition: ${partDisposition(part)}\r\n${type}\r\n`;
}

/** What follows each part's content; the last part's is followed by the closing line. */
const PART_END = "\r\n";
const FORM_END = `--${FORM_BOUNDARY}--\r\n`;

/** A hand-written body in order: literal texts (adjacent ones joined) and the files to read. */
export function formSegments(form: SampleFormPart[]): Array<{ text: string } | { file: string }> {
  const segments: Array<{ text: string } | { file: string }> = [];
  const text = (more: string) => {
    const last = segments[segments.length - 1];
    if (last && "text" in last) last.text += more;
    else segments.push({ text: more });
  };
  for (const part of form) {
    text(partHead(part));
    if (part.kind === "text") text(part.value);
    else segments.push({ file: part.filePath });
    text(PART_END);
  }
  text(FORM_END);
  return segments;
}

/** Whether the sample's headers already name a content type (the user's own row). */
export const namesContentType = (headers: Array<[string, string]>) =>
  headers.some(([name]) => name.toLowerCase() === "content-type");
