// The request a code sample shows: what Send would put on the wire for the draft, through the
// same assembly (URL, header map, body), with the names of the headers as the user typed them.
import type { RequestDraft } from "../model/draft";
import { buildFinalUrl } from "../assembly/finalUrl";
import { apiKeyHeaderName, buildRequestHeaders } from "../assembly/headers";
import { buildOutgoingBody, type OutgoingBody } from "../assembly/outgoingBody";
import { findUnresolvedVariables, substituteVariables, type Environment, type Substitute } from "../assembly/variables";
import { sampleFormParts, type SampleFormPart } from "./formParts";

export interface SampleRequest {
  method: string;
  /** The final URL. */
  url: string;
  /** In order, names as typed, each name once (in any case). */
  headers: Array<[name: string, value: string]>;
  body: string | null;
  /** The parts of a multipart body, which the sample posts as a form; null for any other body. */
  form: SampleFormPart[] | null;
}

/**
 * The URL as the engine sends it: parsed and written by the URL standard, without the fragment
 * (never sent), so each language's own URL parser takes it and asks for the same target. A URL
 * that still holds a reference, or does not parse, stays as it is.
 */
function wireUrl(url: string): string {
  if (findUnresolvedVariables(url).length > 0 || !URL.canParse(url)) return url;
  const parsed = new URL(url);
  parsed.hash = "";
  return parsed.href;
}

/** Standard Base64 of the UTF-8 bytes: only for the sample, where the send refuses such credentials. */
const utf8Base64 = (text: string) => btoa(String.fromCharCode(...new TextEncoder().encode(text)));

/**
 * The send's header map (so values are joined, trimmed and checked exactly as sent), with each
 * name as first typed. Basic credentials the send cannot encode are shown in their UTF-8 form.
 */
function sampleHeaders(draft: RequestDraft, substitute: Substitute, outgoing: OutgoingBody): Array<[string, string]> {
  let values: Record<string, string>;
  try {
    values = buildRequestHeaders(draft, substitute, outgoing);
  } catch (error) {
    if (draft.authType !== "basic") throw error;
    values = buildRequestHeaders({ ...draft, authType: "none" }, substitute, outgoing);
    values.authorization =
      "Basic " + utf8Base64(substitute(draft.authUsername ?? "") + ":" + substitute(draft.authPassword ?? ""));
  }
  const names = new Map<string, string>();
  const name = (typed: string) => names.has(typed.toLowerCase()) || names.set(typed.toLowerCase(), typed);
  for (const row of draft.headers) if (row.enabled && row.key !== "") name(substitute(row.key));
  if (draft.authType === "apikey") name(apiKeyHeaderName(draft.authApiKeyName));
  else name("Authorization");
  name("Content-Type");
  return [...names].filter(([lower]) => values[lower] !== undefined).map(([lower, typed]) => [typed, values[lower]!]);
}

/**
 * The sample's request, or null when the draft has no URL. Fails with the send's own message
 * when a header name or value cannot be sent.
 */
export function resolveSampleRequest(
  draft: RequestDraft,
  variables: ReadonlyArray<Pick<Environment, "name" | "value">>,
): SampleRequest | null {
  const substitute: Substitute = (text) => substituteVariables(text, variables);
  const url = buildFinalUrl(draft.url, draft.params, substitute);
  if (!url) return null;
  const outgoing = buildOutgoingBody(draft, substitute);
  return {
    method: draft.method,
    url: wireUrl(url),
    headers: sampleHeaders(draft, substitute, outgoing),
    body: outgoing.body,
    form: sampleFormParts(outgoing),
  };
}
