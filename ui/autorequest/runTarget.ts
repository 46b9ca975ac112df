// One request of a run, sent through the same assembly and transport as Send. It never fails:
// every outcome is an answer or a text for the row.
import {
  buildFinalUrl,
  buildOutgoingBody,
  buildRequestHeaders,
  draftFromRequest,
  substituteVariables,
  type Environment,
  type ResponseSnapshot,
} from "../request";
import { sendViaTransport } from "../foundation";
import type { AutoRequestTarget } from "./targets";

export type AutoRequestOutcome = { response: ResponseSnapshot } | { error: string };

export interface RunProxySettings {
  useSystemProxy: boolean;
  customProxyUrl: string;
  customProxyUsername: string;
  customProxyPassword: string;
}

export async function runAutoRequestTarget(
  target: AutoRequestTarget,
  environments: readonly Environment[],
  proxy: RunProxySettings,
): Promise<AutoRequestOutcome> {
  try {
    const draft = draftFromRequest(target.request);
    const substitute = (text: string) => substituteVariables(text, environments);
    const url = buildFinalUrl(draft.url, draft.params, substitute);
    if (!url) return { error: "Missing URL" };
    // The saved request's own file paths only: paths remembered on this machine are not used.
    const outgoing = buildOutgoingBody(draft, substitute);
    const headers = buildRequestHeaders(draft, substitute, outgoing);
    const started = performance.now();
    const response = await sendViaTransport({
      method: draft.method,
      url,
      headers,
      body: outgoing.body ?? "",
      multipartParts: outgoing.multipartParts,
      ...proxy,
    });
    if (!response) return { error: "No response" };
    return { response: response.timeMs === 0 ? { ...response, timeMs: performance.now() - started } : response };
  } catch (failure) {
    return { error: failure instanceof Error ? failure.message || "Request failed" : "Request failed" };
  }
}
