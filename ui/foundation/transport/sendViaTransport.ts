// The one road by which a user's request leaves the interface.
import { appSettingsSnapshot, loadedAppSettingsSnapshot, type AppSettings } from "../app-settings/appSettings";
import { isDesktopShell } from "../shell/bridge";
import type { StoredResponseInfo } from "../shell/nativeCommands";
import { abortError } from "./abort";
import { sendBrowser } from "./browserTransport";
import { sendNative } from "./nativeTransport";
import type { ResolvedTransportRequest, TransportRequest } from "./transportRequest";

// A proxied send waits for the password from the credential store, so the first send after
// start-up never reaches the proxy without it.
async function currentSettings(request: TransportRequest): Promise<AppSettings> {
  const settings = appSettingsSnapshot();
  const proxied = (request.customProxyUrl ?? settings.customProxyUrl ?? "").trim() !== "";
  return proxied && request.customProxyPassword === undefined ? loadedAppSettingsSnapshot() : settings;
}

function withProxySettings(request: TransportRequest, settings: AppSettings): ResolvedTransportRequest {
  return {
    ...request,
    useSystemProxy: request.useSystemProxy ?? settings.useSystemProxyForRequests,
    customProxyUrl: request.customProxyUrl ?? settings.customProxyUrl ?? "",
    customProxyUsername: request.customProxyUsername ?? settings.customProxyUsername ?? "",
    customProxyPassword: request.customProxyPassword ?? settings.customProxyPassword ?? "",
  };
}

/** The wait itself, or the abort error as soon as the signal fires. */
function untilAborted<T>(wait: Promise<T>, signal?: AbortSignal): Promise<T> {
  if (!signal) return wait;
  return new Promise<T>((resolve, reject) => {
    const abort = () => reject(abortError());
    signal.addEventListener("abort", abort, { once: true });
    wait.then(resolve, reject).finally(() => signal.removeEventListener("abort", abort));
  });
}

export async function sendViaTransport(request: TransportRequest, signal?: AbortSignal): Promise<StoredResponseInfo> {
  if (signal?.aborted) throw abortError();
  const settings = await untilAborted(currentSettings(request), signal);
  if (signal?.aborted) throw abortError();
  const resolved = withProxySettings(request, settings);
  return isDesktopShell() ? sendNative(resolved, signal) : sendBrowser(resolved, signal);
}
