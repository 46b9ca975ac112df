// Sends through the native engine; an abort answers at once and cancels the native transfer.
import { callNative, type NativeResponseInfo } from "../../foundation";
import type { ResponseSnapshot } from "../../request";
import { abortError } from "./abort";
import type { ResolvedTransportRequest } from "./transportRequest";

const orNull = (text: string): string | null => (text ? text : null);

export function snapshotFromNative(info: NativeResponseInfo): ResponseSnapshot {
  return {
    status: info.status,
    statusText: info.statusText,
    ok: info.status >= 200 && info.status < 300,
    timeMs: info.timeMs,
    sizeBytes: info.sizeBytes,
    headers: info.headers,
    body: info.body,
    contentType: info.contentType,
  };
}

export async function sendNative(request: ResolvedTransportRequest, signal?: AbortSignal): Promise<ResponseSnapshot> {
  if (signal?.aborted) throw abortError();
  const requestId = crypto.randomUUID();
  const answer = callNative("send_http_request", {
    requestId,
    method: request.method,
    url: request.url,
    headers: request.headers,
    body: orNull(request.body),
    multipartParts: request.multipartParts ?? null,
    useSystemProxy: request.useSystemProxy,
    customProxyUrl: orNull(request.customProxyUrl.trim()),
    customProxyUsername: orNull(request.customProxyUsername.trim()),
    customProxyPassword: orNull(request.customProxyPassword),
    logRequest: true,
  });
  if (!signal) return snapshotFromNative(await answer);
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
  return snapshotFromNative(await Promise.race([answer, aborted]));
}
