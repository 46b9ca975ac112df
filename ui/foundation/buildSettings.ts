// The build-time settings, typed. They come from the native build's CMake cache and are baked
// into the script by the bundler; an empty value switches its feature off.
export interface BuildSettings {
  serviceBaseUrl: string;
  realtimeHost: string;
  realtimePort: string;
  realtimeKey: string;
  realtimeTls: boolean;
  sentryDsn: string;
  updaterEndpoint: string;
  updaterPubkey: string;
  proxyTestUrl: string;
  egressIpUrl: string;
  docsFontUrl: string;
}

type RawSettings = Record<string, unknown>;

function text(raw: RawSettings, name: string): string {
  const value = raw[name];
  return typeof value === "string" ? value.trim() : "";
}

/** Reads the raw key/value table the bundler baked in; a missing or odd value is empty. */
export function readBuildSettings(raw: RawSettings): BuildSettings {
  const tls = text(raw, "REALTIME_TLS").toUpperCase();
  return {
    serviceBaseUrl: text(raw, "SERVICE_BASE_URL"),
    realtimeHost: text(raw, "REALTIME_HOST"),
    realtimePort: text(raw, "REALTIME_PORT"),
    realtimeKey: text(raw, "REALTIME_KEY"),
    realtimeTls: tls === "" || tls === "ON" || tls === "TRUE" || tls === "1",
    sentryDsn: text(raw, "SENTRY_DSN"),
    updaterEndpoint: text(raw, "UPDATER_ENDPOINT"),
    updaterPubkey: text(raw, "UPDATER_PUBKEY"),
    proxyTestUrl: text(raw, "PROXY_TEST_URL"),
    egressIpUrl: text(raw, "EGRESS_IP_URL"),
    docsFontUrl: text(raw, "DOCS_FONT_URL"),
  };
}

const baked: RawSettings =
  typeof __QUVO_BUILD_SETTINGS__ === "object" && __QUVO_BUILD_SETTINGS__ ? __QUVO_BUILD_SETTINGS__ : {};

/** The settings of this build. */
export const buildSettings: Readonly<BuildSettings> = Object.freeze(readBuildSettings(baked));
