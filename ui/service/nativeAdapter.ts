// The service client's transport inside the desktop shell: every call goes through the native
// engine's send command, never logged and never through the custom proxy.
import { AxiosError, AxiosHeaders, type AxiosAdapter, type AxiosResponse } from "axios";
import { appSettingsSnapshot, callNative } from "../foundation";

export function joinServiceUrl(base: string | undefined, path: string | undefined): string {
  if (!base) return path ?? "";
  if (!path) return base;
  if (/^[a-z][a-z0-9+.-]*:/i.test(path)) return path;
  return `${base.replace(/\/+$/, "")}/${path.replace(/^\/+/, "")}`;
}

function headerMap(headers: unknown): Record<string, string> {
  const out: Record<string, string> = {};
  for (const [name, value] of Object.entries(AxiosHeaders.from(headers as AxiosHeaders).toJSON())) {
    if (value === undefined || value === null) continue;
    out[name] = Array.isArray(value) ? value.join(", ") : String(value);
  }
  return out;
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

export const nativeHttpAdapter: AxiosAdapter = async (config) => {
  const info = await callNative("send_http_request", {
    requestId: crypto.randomUUID(),
    method: (config.method ?? "get").toUpperCase(),
    url: joinServiceUrl(config.baseURL, config.url),
    headers: headerMap(config.headers),
    body: bodyText(config.data),
    multipartParts: null,
    useSystemProxy: appSettingsSnapshot().useSystemProxyForApp,
    customProxyUrl: null,
    customProxyUsername: null,
    customProxyPassword: null,
    logRequest: false,
  });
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
  const valid = config.validateStatus ? config.validateStatus(info.status) : info.status >= 200 && info.status < 300;
  if (valid) return response;
  const code = info.status >= 500 ? AxiosError.ERR_BAD_RESPONSE : AxiosError.ERR_BAD_REQUEST;
  throw new AxiosError(`Request failed with status code ${info.status}`, code, config, null, response);
};
