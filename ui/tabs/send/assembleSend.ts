// What Send hands to the transport for one draft, or the message that stops it and the request
// it stopped at (method and the URL as far as it was built), shown on the error card.
import { describeSendError, type StoredFailedRequest, type TransportRequest } from "../../foundation";
import {
  buildFinalUrl,
  buildOutgoingBody,
  buildRequestHeaders,
  ensureUrlScheme,
  findUnresolvedRequestVariables,
  missingFileError,
  sendsMultipartBody,
  substituteVariables,
  unresolvedVariablesMessage,
  type Environment,
  type KeyValueRow,
  type RequestDraft,
} from "../../request";

export type AssembledSend =
  | { ok: true; request: TransportRequest; failedRequest: StoredFailedRequest }
  | { ok: false; message: string; failedRequest: StoredFailedRequest };

export type AttachPaths = (fields: KeyValueRow[]) => KeyValueRow[];

function parsesAsUrl(text: string): boolean {
  try {
    new URL(text);
    return true;
  } catch {
    return false;
  }
}

export function assembleSend(
  draft: RequestDraft,
  envs: ReadonlyArray<Pick<Environment, "name" | "value">>,
  attachPaths: AttachPaths,
): AssembledSend {
  const method = draft.method;
  const substitute = (text: string) => substituteVariables(text, envs);
  const typed = draft.url.trim();
  const substituted = substitute(typed);
  if (!substituted.trim()) return { ok: false, message: "Please enter a URL", failedRequest: { method, url: typed } };
  const withScheme = ensureUrlScheme(substituted);
  const fail = (message: string, url = withScheme): AssembledSend => ({
    ok: false,
    message,
    failedRequest: { method, url },
  });

  // Enabled parameter rows go into the URL too, so their references count as well.
  const unresolved = findUnresolvedRequestVariables(draft.url, draft.params, substitute);
  if (unresolved.length > 0) return fail(unresolvedVariablesMessage(unresolved));

  const finalUrl = buildFinalUrl(draft.url, draft.params, substitute);
  if (!finalUrl || !parsesAsUrl(finalUrl)) return fail("Invalid URL: " + withScheme);

  try {
    buildRequestHeaders(draft, substitute);
  } catch (error) {
    return fail(describeSendError(error), finalUrl);
  }

  const bodyFields = attachPaths(draft.bodyFields);
  // File rows of a body that is not sent (another type, or a method without a body) are kept, not checked.
  const missing = sendsMultipartBody(draft) ? missingFileError(bodyFields) : undefined;
  if (missing) return fail(missing, finalUrl);

  const withFields = { ...draft, bodyFields };
  const outgoing = buildOutgoingBody(withFields, substitute);
  const headers = buildRequestHeaders(withFields, substitute, outgoing);
  const parts = outgoing.multipartParts ?? [];
  const request: TransportRequest = {
    method,
    url: finalUrl,
    headers,
    body: parts.length === 0 && outgoing.body ? outgoing.body : "",
    ...(parts.length > 0 ? { multipartParts: parts } : {}),
  };
  return { ok: true, request, failedRequest: { method, url: finalUrl } };
}
