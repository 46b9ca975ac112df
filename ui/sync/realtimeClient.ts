// The one realtime connection of the interface: created for the signed-in member's token,
// reused while that token holds, replaced on reconnect, closed at sign-out. Channel
// subscriptions are signed by the service through our own authoriser, which in the desktop
// shell goes through the native engine like every other service call.
import Pusher, { type Channel, type ChannelAuthorizationCallback } from "pusher-js";
import { isDesktopShell, isSuccessStatus } from "../foundation";
import { endSession, getMemberToken, isSessionExpiredOpen, nativeHttpRequest, onSessionEnded } from "../service";
import { stopHeartbeat, watchSocket, type WatchedSocket } from "./heartbeat";
import { channelAuthEndpoint, realtimeSettings } from "./realtimeSettings";
import { RealtimeStatusStore, setRealtimeStatus, statusFromConnectionState } from "./realtimeStatus";

export type RealtimeConnection = Pusher["connection"];
type ChannelAuthorizationData = NonNullable<Parameters<ChannelAuthorizationCallback>[1]>;

const RECONNECT_THROTTLE_MS = 500;

let client: Pusher | null = null;
let clientToken: string | null = null;
let lastReconnectAt = 0;
let bound: { connection: RealtimeConnection; unbind: () => void } | null = null;

/** The raw socket under a connection, where the client exposes it. */
function socketOf(connection: RealtimeConnection): WatchedSocket | null {
  const inner = (connection as unknown as { connection?: { transport?: { socket?: unknown } } | null }).connection;
  const socket = inner?.transport?.socket;
  return socket && typeof (socket as WatchedSocket).readyState === "number" ? (socket as WatchedSocket) : null;
}

function unbindStatusHandlers(): void {
  bound?.unbind();
  bound = null;
  watchSocket(null);
}

function bindStatusHandlers(target: Pusher): void {
  unbindStatusHandlers();
  const connection = target.connection;
  setRealtimeStatus(statusFromConnectionState(connection.state));
  const onStateChange = (states: { current?: unknown }) => {
    setRealtimeStatus(statusFromConnectionState(states?.current));
    watchSocket(states?.current === "connected" ? socketOf(connection) : null);
  };
  const onError = () => setRealtimeStatus("failed");
  const onDisconnected = () => setRealtimeStatus("disconnected");
  connection.bind("state_change", onStateChange);
  connection.bind("error", onError);
  connection.bind("disconnected", onDisconnected);
  bound = {
    connection,
    unbind: () => {
      connection.unbind("state_change", onStateChange);
      connection.unbind("error", onError);
      connection.unbind("disconnected", onDisconnected);
    },
  };
  if (connection.state === "connected") watchSocket(socketOf(connection));
}

/** A failed authorisation; `status` is set when the service answered with one. */
export class ChannelAuthError extends Error {
  constructor(
    message: string,
    readonly status?: number,
  ) {
    super(message);
    this.name = "ChannelAuthError";
  }
}

function parsedJson(value: unknown): unknown {
  if (typeof value !== "string") return value;
  try {
    return JSON.parse(value);
  } catch {
    return value;
  }
}

/** Asks the service to sign a subscription of this socket to the channel. */
export async function authorizeChannel(
  endpoint: string,
  token: string,
  socketId: string,
  channelName: string,
): Promise<ChannelAuthorizationData> {
  const headers = { Authorization: `Bearer ${token}`, Accept: "application/json", "Content-Type": "application/json" };
  const body = JSON.stringify({ socket_id: socketId, channel_name: channelName });
  let status: number;
  let data: unknown;
  if (isDesktopShell()) {
    const answer = await nativeHttpRequest({ method: "POST", url: endpoint, headers, body });
    status = answer.status;
    data = answer.data;
  } else {
    const response = await fetch(endpoint, { method: "POST", headers, body });
    status = response.status;
    data = isSuccessStatus(status) ? await response.text() : undefined;
  }
  if (status === 401) throw new ChannelAuthError("Unauthorized", 401);
  if (status < 200 || status > 299) throw new ChannelAuthError(`Auth failed (${status})`, status);
  return parsedJson(data) as ChannelAuthorizationData;
}

function channelAuthorizer(token: string, endpoint: string) {
  return (
    { socketId, channelName }: { socketId: string; channelName: string },
    callback: ChannelAuthorizationCallback,
  ) => {
    if (isSessionExpiredOpen() || !getMemberToken()) {
      callback(new Error("Session expired"), null);
      return;
    }
    authorizeChannel(endpoint, token, socketId, channelName).then(
      (auth) => callback(null, auth),
      (error: unknown) => {
        if (error instanceof ChannelAuthError && error.status === 401) {
          endSession({ reason: "unauthorized" });
          callback(new Error("Unauthorized"), null);
          return;
        }
        callback(error instanceof Error ? error : new Error("Auth failed"), null);
      },
    );
  };
}

function dropClient(): void {
  unbindStatusHandlers();
  client?.disconnect();
  client = null;
}

/** The member's connection: the current one, a new one, or null when realtime cannot run. */
export function connectRealtime(): Pusher | null {
  if (isSessionExpiredOpen()) {
    setRealtimeStatus("unconfigured");
    return null;
  }
  const token = getMemberToken();
  if (!token) {
    setRealtimeStatus("unconfigured");
    return null;
  }
  if (client && clientToken !== token) dropClient();
  clientToken = token;
  if (client) {
    bindStatusHandlers(client);
    return client;
  }
  const settings = realtimeSettings();
  if (!settings.serviceBaseUrl.trim() || !settings.appKey.trim() || !settings.host.trim()) {
    setRealtimeStatus("unconfigured");
    return null;
  }
  setRealtimeStatus("connecting");
  client = new Pusher(settings.appKey.trim(), {
    cluster: "",
    wsHost: settings.host.trim(),
    ...(settings.port === undefined ? {} : { wsPort: settings.port, wssPort: settings.port }),
    forceTLS: true,
    enabledTransports: ["ws"],
    channelAuthorization: { customHandler: channelAuthorizer(token, channelAuthEndpoint(settings)) },
  });
  bindStatusHandlers(client);
  return client;
}

/** Closes the current connection; the heartbeat keeps running unless asked to stop. */
export function teardownRealtime(options: { stopHeartbeat?: boolean } = {}): void {
  if (options.stopHeartbeat) stopHeartbeat();
  if (client) {
    dropClient();
    setRealtimeStatus("disconnected");
  }
  clientToken = null;
}

/** A fresh connection (at most one per 500 ms); the channel joins again through the counter. */
export function reconnectRealtime(): Pusher | null {
  if (isSessionExpiredOpen() || !getMemberToken()) {
    if (!isSessionExpiredOpen()) endSession({ reason: "unauthorized" });
    setRealtimeStatus("unconfigured");
    return null;
  }
  const now = Date.now();
  if (now - lastReconnectAt < RECONNECT_THROTTLE_MS) return client;
  lastReconnectAt = now;
  teardownRealtime();
  RealtimeStatusStore.getState().bumpReconnectSession();
  return connectRealtime();
}

/** Sign-out and the end of a session: no connection and no heartbeat. */
export function stopRealtime(): void {
  teardownRealtime({ stopHeartbeat: true });
}

export function realtimeConnection(): RealtimeConnection | null {
  return client?.connection ?? null;
}

/** Joins the private channel of that name; events are bound on the answer. */
export function joinChannel(target: Pusher, name: string): Channel {
  return target.subscribe(`private-${name}`);
}

export function leaveChannel(target: Pusher, name: string): void {
  target.unsubscribe(`private-${name}`);
}

/** The realtime connection's operations, under one name. */
export const RealtimeClient = {
  connectRealtime,
  reconnectRealtime,
  teardownRealtime,
  stopRealtime,
  realtimeConnection,
  joinChannel,
  leaveChannel,
};

// The end of a session closes the connection and leaves no status behind.
onSessionEnded(() => {
  stopRealtime();
  setRealtimeStatus("unconfigured");
});
