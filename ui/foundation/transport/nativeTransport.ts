// A user's request through the native engine, written to the request log.
import type { NativeResponseInfo, StoredResponseInfo } from "../shell/nativeCommands";
import { sendThroughEngine } from "./engineSend";
import { isSuccessStatus } from "./httpStatus";
import type { ResolvedTransportRequest } from "./transportRequest";

const orNull = (text: string): string | null => (text ? text : null);

export function snapshotFromNative(info: NativeResponseInfo): StoredResponseInfo {
  return {
    status: info.status,
    statusText: info.statusText,
    ok: isSuccessStatus(info.status),
    timeMs: info.timeMs,
    sizeBytes: info.sizeBytes,
    headers: info.headers,
    body: info.body,
    contentType: info.contentType,
  };
}

export async function sendNative(request: ResolvedTransportRequest, signal?: AbortSignal): Promise<StoredResponseInfo> {
  const info = await sendThroughEngine(
    {
      method: request.method,
      url: request.url,
      headers: request.headers,
      body: orNull(request.body),
      multipartParts: request.multipartParts,
      useSystemProxy: request.useSystemProxy,
      customProxy: {
        url: orNull(request.customProxyUrl.trim()),
        username: orNull(request.customProxyUsername.trim()),
        password: orNull(request.customProxyPassword),
      },
      logRequest: true,
    },
    signal,
  );
  return snapshotFromNative(info);
}
