// The one builder of the native engine's send record and the one call of it: tab sends, Auto
// Request, the service client and the proxy test all reach the engine here. An abort answers
// at once and cancels the native transfer.
import {
  callNative,
  type MultipartPartPayload,
  type NativeResponseInfo,
  type SendHttpRequestArgs,
} from "../shell/nativeCommands";
import { abortError } from "./abort";

/** The custom proxy of one send; null fields go as none. */
export interface EngineProxy {
  url: string | null;
  username: string | null;
  password: string | null;
}

export interface EngineRequest {
  method: string;
  url: string;
  headers: Record<string, string>;
  body: string | null;
  multipartParts?: MultipartPartPayload[] | null;
  useSystemProxy: boolean;
  /** Left out: no custom proxy. */
  customProxy?: EngineProxy;
  /** Whether the engine writes the send to the request log. */
  logRequest: boolean;
}

export function sendHttpRequestRecord(requestId: string, request: EngineRequest): SendHttpRequestArgs {
  return {
    requestId,
    method: request.method,
    url: request.url,
    headers: request.headers,
    body: request.body,
    multipartParts: request.multipartParts ?? null,
    useSystemProxy: request.useSystemProxy,
    customProxyUrl: request.customProxy?.url ?? null,
    customProxyUsername: request.customProxy?.username ?? null,
    customProxyPassword: request.customProxy?.password ?? null,
    logRequest: request.logRequest,
  };
}

export async function sendThroughEngine(request: EngineRequest, signal?: AbortSignal): Promise<NativeResponseInfo> {
  if (signal?.aborted) throw abortError();
  const requestId = crypto.randomUUID();
  const answer = callNative("send_http_request", sendHttpRequestRecord(requestId, request));
  if (!signal) return answer;
  const aborted = new Promise<never>((_, reject) => {
    signal.addEventListener(
      "abort",
      () => {
        callNative("cancel_http_request", { requestId }).catch(() => {});
        reject(abortError());
      },
      { once: true },
    );
  });
  // The later answer of an aborted send is dropped; keep its failure from going unhandled.
  answer.catch(() => {});
  return Promise.race([answer, aborted]);
}
