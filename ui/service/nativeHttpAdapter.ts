// The service client's transport inside the desktop shell: every call goes through the native
// engine's send command, never logged and never through the custom proxy.
import { AxiosError, AxiosHeaders, type AxiosAdapter, type AxiosResponse } from "axios";
import { appSettingsSnapshot, errorText, headerMap, isSuccessStatus, sendThroughEngine } from "../foundation";

export function joinServiceUrl(base: string | undefined, path: string | undefined): string {
  if (!base) return path ?? "";
  if (!path) return base;
  if (/^[a-z][a-z0-9+.-]*:/i.test(path)) return path;
  return `${base.replace(/\/+$/, "")}/${path.replace(/^\/+/, "")}`;
}

function bodyText(data: unknown): string | null {
  if (data === undefined || data === null || data === "") return null;
  if (typeof data === "string") return data;
  try {
    return JSON.stringify(data);
  } catch {
    return String(data);
  }
}

// Service calls are never written to the request log and never use the custom proxy; the
// system-proxy switch is read afresh on every call.
function sendAsService(method: string, url: string, headers: Record<string, string>, body: string | null) {
  return sendThroughEngine({
    method,
    url,
    headers,
    body,
    useSystemProxy: appSettingsSnapshot().useSystemProxyForApp,
    logRequest: false,
  });
}

/**
 * A call that got no answer at all fails with the engine's plain text, as the shell gives it,
 * not an error value: the envelope and sign-in readers show "Network error" for it, never the
 * engine's own wording.
 */
async function answerOf(...args: Parameters<typeof sendAsService>) {
  try {
    return await sendAsService(...args);
  } catch (failure) {
    throw errorText(failure);
  }
}

export const NativeHttpAdapter: AxiosAdapter = async (config) => {
  const info = await answerOf(
    (config.method ?? "get").toUpperCase(),
    joinServiceUrl(config.baseURL, config.url),
    headerMap(AxiosHeaders.from(config.headers).toJSON()),
    bodyText(config.data),
  );
  // The body stays text here: the client decodes JSON (and keeps other text) as it does for
  // its own browser transport.
  const response: AxiosResponse = {
    data: info.body,
    status: info.status,
    statusText: info.statusText,
    headers: AxiosHeaders.from(info.headers),
    config,
    request: null,
  };
  const valid = config.validateStatus ? config.validateStatus(info.status) : isSuccessStatus(info.status);
  if (valid) return response;
  const code = info.status >= 500 ? AxiosError.ERR_BAD_RESPONSE : AxiosError.ERR_BAD_REQUEST;
  throw new AxiosError(`Request failed with status code ${info.status}`, code, config, null, response);
};

export interface PlainHttpAnswer {
  status: number;
  ok: boolean;
  data: unknown;
  body: string;
}

/** One plain request through the native engine: no base address, no token, no hooks; never fails on a status. */
export async function nativeHttpRequest(request: {
  method: string;
  url: string;
  headers?: Record<string, string>;
  body?: string | null;
}): Promise<PlainHttpAnswer> {
  const info = await sendAsService(
    request.method.toUpperCase(),
    request.url,
    request.headers ?? {},
    request.body ?? null,
  );
  const contentType = (info.contentType ?? "").toLowerCase();
  let data: unknown = info.body;
  if (contentType.includes("application/json") && info.body) {
    try {
      data = JSON.parse(info.body);
    } catch {
      data = info.body;
    }
  }
  return { status: info.status, ok: isSuccessStatus(info.status), data, body: info.body };
}
