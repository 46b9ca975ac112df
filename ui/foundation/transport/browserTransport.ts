// Outside the desktop shell: the interface's own HTTP client, every status an answer.
import axios from "axios";
import type { StoredResponseInfo } from "../shell/nativeCommands";
import { abortError } from "./abort";
import { headerMap } from "./headerMap";
import { isSuccessStatus } from "./httpStatus";
import type { TransportRequest } from "./transportRequest";

export async function sendBrowser(request: TransportRequest, signal?: AbortSignal): Promise<StoredResponseInfo> {
  const started = performance.now();
  try {
    const answer = await axios.request<string>({
      method: request.method,
      url: request.url,
      headers: request.headers,
      data: request.body ? request.body : undefined,
      signal,
      responseType: "text",
      transformResponse: [(data: unknown) => data],
      validateStatus: () => true,
    });
    const timeMs = performance.now() - started;
    const headers = headerMap({ ...(answer.headers as Record<string, unknown>) });
    const body = typeof answer.data === "string" ? answer.data : answer.data == null ? "" : String(answer.data);
    return {
      status: answer.status,
      statusText: answer.statusText ?? "",
      ok: isSuccessStatus(answer.status),
      timeMs,
      sizeBytes: new TextEncoder().encode(body).length,
      headers,
      body,
      contentType: headers["content-type"] ?? "text/plain",
    };
  } catch (error) {
    if (signal?.aborted) throw abortError();
    throw error;
  }
}
