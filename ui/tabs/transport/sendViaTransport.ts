// The one road by which a user's request leaves the interface.
import { appSettingsSnapshot, isDesktopShell } from "../../foundation";
import type { ResponseSnapshot } from "../../request";
import { abortError } from "./abort";
import { sendBrowser } from "./browserTransport";
import { sendNative } from "./nativeTransport";
import type { ResolvedTransportRequest, TransportRequest } from "./transportRequest";

function withProxySettings(request: TransportRequest): ResolvedTransportRequest {
  const settings = appSettingsSnapshot();
  return {
    ...request,
    useSystemProxy: request.useSystemProxy ?? settings.useSystemProxyForRequests,
    customProxyUrl: request.customProxyUrl ?? settings.customProxyUrl ?? "",
    customProxyUsername: request.customProxyUsername ?? settings.customProxyUsername ?? "",
    customProxyPassword: request.customProxyPassword ?? settings.customProxyPassword ?? "",
  };
}

export async function sendViaTransport(request: TransportRequest, signal?: AbortSignal): Promise<ResponseSnapshot> {
  if (signal?.aborted) throw abortError();
  const resolved = withProxySettings(request);
  return isDesktopShell() ? sendNative(resolved, signal) : sendBrowser(resolved, signal);
}
