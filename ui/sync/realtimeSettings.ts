// Where the realtime connection goes: the build's settings. An empty base address, app key or
// host leaves realtime off.
import { buildSettings } from "../foundation";

export interface RealtimeSettings {
  serviceBaseUrl: string;
  /** The channel authorisation address; empty means the base address + "/broadcasting/auth". */
  authEndpoint: string;
  appKey: string;
  host: string;
  port: number | undefined;
}

function portOf(text: string): number | undefined {
  const port = Number(text);
  return Number.isInteger(port) && port > 0 && port < 65536 ? port : undefined;
}

export function realtimeSettings(): RealtimeSettings {
  return {
    serviceBaseUrl: buildSettings.serviceBaseUrl,
    authEndpoint: "",
    appKey: buildSettings.realtimeKey,
    host: buildSettings.realtimeHost,
    port: portOf(buildSettings.realtimePort),
  };
}

/** The authorisation address: the configured one without one trailing "/", else the default. */
export function channelAuthEndpoint(settings: RealtimeSettings): string {
  const configured = settings.authEndpoint.trim();
  if (configured) return configured.endsWith("/") ? configured.slice(0, -1) : configured;
  return `${settings.serviceBaseUrl.trim().replace(/\/$/, "")}/broadcasting/auth`;
}
