// What the example status editor reports: a code typed and left, or a preset pressed.
import { parseStatusCode, statusReasonPhrase } from "../../request";

export interface ExampleStatus {
  status: number;
  statusText: string;
  ok: boolean;
}

export const isOkStatus = (status: number) => status >= 200 && status <= 299;

const report = (status: number, statusText: string): ExampleStatus => ({ status, statusText, ok: isOkStatus(status) });

/** A typed code left: null when it does not parse (the current code comes back). */
export function statusFromTypedCode(status: number, statusText: string, typed: string): ExampleStatus | null {
  const code = parseStatusCode(typed);
  if (code === null) return null;
  const phrase = statusReasonPhrase(code);
  const textFollowsCode = !statusText.trim() || statusText === statusReasonPhrase(status);
  return report(code, textFollowsCode && phrase ? phrase : statusText);
}

export function statusFromPreset(code: number, statusText: string): ExampleStatus {
  return report(code, statusReasonPhrase(code) || statusText);
}

export function statusWithText(status: number, text: string): ExampleStatus {
  return report(status, text);
}

/** The code the editor shows: the typed one when it parses, else the current one, else 0. */
export function shownStatusCode(status: number, typed: string): number {
  return parseStatusCode(typed) ?? (status > 0 ? status : 0);
}

/** The message field's text: empty when it only repeats the shown code's phrase. */
export function shownStatusMessage(statusText: string, shownCode: number): string {
  return statusText.trim() && statusText !== statusReasonPhrase(shownCode) ? statusText : "";
}
