import { randomInt } from "node:crypto";
import type { IncomingMessage, Server } from "node:http";
import type { Duplex } from "node:stream";
import { type WebSocket, WebSocketServer } from "ws";
import type { ChannelGrant, Publisher } from "../events.ts";
import type { Journal } from "../journal.ts";
import type { ServiceLimits } from "../limits.ts";
import { writeJsonKeepingNumbers } from "../http/numberText.ts";
import { readFrame, readUpgradeTarget } from "./frames.ts";
import { SOCKET_ID, WORKSPACE_CHANNEL, signatureValid } from "./signature.ts";

export interface RealtimeOptions {
  appKey: string;
  appSecret: string;
  journal: Journal;
  // Asked at every subscription: may this grant's member (through this grant's session) still
  // hear the channel? A valid signature alone is not enough: membership may have ended since.
  mayHear(grant: ChannelGrant, channel: string): boolean;
  activityTimeoutS?: number; // told to clients; the server pings a socket silent that long
  pongTimeoutMs?: number; // a pinged socket that stays silent this long is closed
  sendBufferLimit?: number; // bytes queued for one socket before it counts as fallen behind
  limits: Pick<ServiceLimits, "socketsPerAddress" | "socketsTotal" | "idleSocketsPerAddress" | "idleSocketMs">;
}

// `channels` maps each joined channel to the grant that joined it; `grants` holds the
// authorisations given for this socket that it has not used yet or still uses.
interface Connection {
  ws: WebSocket;
  socketId: string;
  address: string;
  idleSince: number | null; // when it last held no channel; null while it holds one
  channels: Map<string, ChannelGrant>;
  grants: Map<string, ChannelGrant>;
  lastSeen: number;
  pingedAt: number | null;
}

// Close codes of the protocol, and the WebSocket one for a peer that breaks it.
const CLOSE_PROTOCOL_ERROR = 1002;
const CLOSE_INTERNAL_ERROR = 1011;
const CLOSE_UNAUTHORIZED = 4009;
const CLOSE_RECONNECT_NOW = 4200;
const CLOSE_INACTIVE = 4202;

// The realtime side: the Pusher protocol (version 7) over WebSocket at /app/{key}, private
// channels only, each subscription checked against its HMAC-SHA256 signature and the
// membership behind it. Every frame and upgrade is read defensively: a bad one ends that
// socket, never the process.
export class RealtimeServer implements Publisher {
  private readonly wss = new WebSocketServer({ noServer: true, maxPayload: 64 * 1024 });
  private readonly connections = new Map<string, Connection>();
  private readonly channels = new Map<string, Set<Connection>>();
  // Sockets per peer address, counted from the upgrade so that handshakes in flight count too.
  private readonly perAddress = new Map<string, number>();
  private opened = 0;
  private readonly sweeper: NodeJS.Timeout;
  private readonly activityTimeoutS: number;
  private readonly pongTimeoutMs: number;
  private readonly sendBufferLimit: number;
  refusing = false;

  constructor(private readonly options: RealtimeOptions) {
    this.activityTimeoutS = options.activityTimeoutS ?? 120;
    this.pongTimeoutMs = options.pongTimeoutMs ?? 30_000;
    this.sendBufferLimit = options.sendBufferLimit ?? 16 * 1024 * 1024;
    this.sweeper = setInterval(
      () => this.sweep(),
      Math.min(1000, this.pongTimeoutMs / 2, options.limits.idleSocketMs / 2),
    );
    this.sweeper.unref();
  }

  attach(server: Server): void {
    server.on("upgrade", (request: IncomingMessage, socket: Duplex, head: Buffer) => {
      // A peer that resets mid-handshake must not raise an unheard error.
      socket.on("error", () => socket.destroy());
      try {
        this.upgrade(request, socket, head);
      } catch {
        reject(socket, 500, "Internal Server Error");
      }
    });
  }

  get socketCount(): number {
    return this.connections.size;
  }

  private upgrade(request: IncomingMessage, socket: Duplex, head: Buffer): void {
    const target = readUpgradeTarget(request.url);
    if (!target.ok) return reject(socket, target.status, target.status === 404 ? "Not Found" : "Bad Request");
    if (this.refusing) return reject(socket, 503, "Service Unavailable");
    const address = request.socket.remoteAddress ?? "";
    const { socketsPerAddress, socketsTotal } = this.options.limits;
    if (this.opened >= socketsTotal || (this.perAddress.get(address) ?? 0) >= socketsPerAddress)
      return reject(socket, 503, "Service Unavailable");
    this.count(address, 1);
    socket.once("close", () => this.count(address, -1));
    this.wss.handleUpgrade(request, socket, head, (ws) => this.open(ws, target.key, target.protocol, address));
  }

  private count(address: string, by: number): void {
    this.opened += by;
    const left = (this.perAddress.get(address) ?? 0) + by;
    if (left > 0) this.perAddress.set(address, left);
    else this.perAddress.delete(address);
  }

  private open(ws: WebSocket, key: string, protocol: string | null, address: string): void {
    ws.on("error", () => ws.terminate());
    if (key !== this.options.appKey) {
      this.send(ws, "pusher:error", { code: 4001, message: `App key ${key} not in this cluster` });
      return ws.close(4001, "Unknown app key");
    }
    if (protocol !== "7") {
      this.send(ws, "pusher:error", { code: 4007, message: "Unsupported protocol version" });
      return ws.close(4007, "Unsupported protocol version");
    }
    const conn: Connection = {
      ws,
      socketId: `${randomInt(1, 2 ** 31)}.${randomInt(1, 2 ** 31)}`,
      address,
      idleSince: Date.now(),
      channels: new Map(),
      grants: new Map(),
      lastSeen: Date.now(),
      pingedAt: null,
    };
    this.connections.set(conn.socketId, conn);
    ws.on("message", (raw) => {
      try {
        this.message(conn, String(raw));
      } catch {
        this.end(conn, CLOSE_INTERNAL_ERROR, "Internal error");
      }
    });
    ws.on("close", () => this.forget(conn));
    this.send(
      ws,
      "pusher:connection_established",
      JSON.stringify({ socket_id: conn.socketId, activity_timeout: this.activityTimeoutS }),
    );
  }

  private message(conn: Connection, raw: string): void {
    conn.lastSeen = Date.now();
    conn.pingedAt = null;
    const message = readFrame(raw);
    if (!message) {
      this.send(conn.ws, "pusher:error", { code: null, message: "A message is a JSON object with a text event" });
      return this.end(conn, CLOSE_PROTOCOL_ERROR, "Protocol error");
    }
    switch (message.event) {
      case "pusher:ping":
        return this.send(conn.ws, "pusher:pong", {});
      case "pusher:pong":
        return;
      case "pusher:subscribe":
        return this.subscribe(conn, message.channel, message.auth);
      case "pusher:unsubscribe":
        return this.unsubscribe(conn, message.channel);
      default:
        if (message.event.startsWith("client-")) {
          return this.send(conn.ws, "pusher:error", { code: null, message: "Client events are not enabled" });
        }
    }
  }

  private subscribe(conn: Connection, channel: unknown, auth: unknown): void {
    if (typeof channel !== "string" || !WORKSPACE_CHANNEL.test(channel)) {
      return this.send(
        conn.ws,
        "pusher:subscription_error",
        { type: "AuthError", error: "Unknown channel", status: 404 },
        typeof channel === "string" ? channel : undefined,
      );
    }
    if (!signatureValid(this.options.appKey, this.options.appSecret, conn.socketId, channel, auth)) {
      return this.send(
        conn.ws,
        "pusher:subscription_error",
        { type: "AuthError", error: "Invalid signature", status: 401 },
        channel,
      );
    }
    const grant = conn.grants.get(channel);
    if (!grant || !this.options.mayHear(grant, channel)) {
      conn.grants.delete(channel);
      return this.send(
        conn.ws,
        "pusher:subscription_error",
        { type: "AuthError", error: "Not a member of this workspace", status: 403 },
        channel,
      );
    }
    conn.channels.set(channel, grant);
    conn.idleSince = null;
    let members = this.channels.get(channel);
    if (!members) this.channels.set(channel, (members = new Set()));
    members.add(conn);
    this.send(conn.ws, "pusher_internal:subscription_succeeded", "{}", channel);
  }

  private unsubscribe(conn: Connection, channel: unknown): void {
    if (typeof channel !== "string") return;
    conn.channels.delete(channel);
    this.channels.get(channel)?.delete(conn);
    if (conn.channels.size === 0) conn.idleSince ??= Date.now();
  }

  private forget(conn: Connection): void {
    this.connections.delete(conn.socketId);
    for (const channel of conn.channels.keys()) this.channels.get(channel)?.delete(conn);
    conn.channels.clear();
  }

  private end(conn: Connection, code: number, reason: string): void {
    conn.ws.close(code, reason);
    this.forget(conn);
  }

  // Every frame goes out through here: a socket that lets more than the limit pile up unread
  // has fallen behind and is dropped, so a peer that never reads cannot grow our memory.
  private send(ws: WebSocket, event: string, data: unknown, channel?: string): void {
    this.sendFrame(ws, JSON.stringify(channel ? { event, channel, data } : { event, data }));
  }

  private sendFrame(ws: WebSocket, frame: string | Buffer): void {
    if (ws.readyState !== ws.OPEN) return;
    if (ws.bufferedAmount > this.sendBufferLimit) {
      ws.terminate();
      return;
    }
    ws.send(frame, { binary: false });
  }

  private sweep(): void {
    const now = Date.now();
    this.closeIdle(now);
    for (const conn of this.connections.values()) {
      if (conn.pingedAt !== null && now - conn.pingedAt > this.pongTimeoutMs) {
        this.end(conn, 4201, "Pong reply not received");
      } else if (conn.pingedAt === null && now - conn.lastSeen > this.activityTimeoutS * 1000) {
        conn.pingedAt = now;
        this.send(conn.ws, "pusher:ping", {});
      }
    }
  }

  // Each address keeps its oldest sockets that hold no channel up to the allowance; any further
  // one that has held none for the limit is closed, so sockets opened only to be held are let go.
  private closeIdle(now: number): void {
    const { idleSocketsPerAddress, idleSocketMs } = this.options.limits;
    const idleSeen = new Map<string, number>();
    for (const conn of [...this.connections.values()]) {
      if (conn.idleSince === null) continue;
      const seen = (idleSeen.get(conn.address) ?? 0) + 1;
      idleSeen.set(conn.address, seen);
      if (seen > idleSocketsPerAddress && now - conn.idleSince > idleSocketMs)
        this.end(conn, CLOSE_INACTIVE, "Closed after inactivity");
    }
  }

  // Remembers which member (through which session) was allowed a channel on a socket: the
  // subscription is checked against it, and ended when the member or the session goes.
  grant(socketId: string, channel: string, grant: ChannelGrant): void {
    if (!SOCKET_ID.test(socketId)) return;
    this.connections.get(socketId)?.grants.set(channel, grant);
  }

  // Stops delivering a channel to every socket that holds it.
  evict(channel: string): void {
    for (const conn of this.connections.values()) {
      if (!conn.channels.has(channel) && !conn.grants.has(channel)) continue;
      this.unsubscribe(conn, channel);
      conn.grants.delete(channel);
    }
  }

  // Closes every socket on which this member holds the channel. Unsubscribing alone would leave
  // their window showing the workspace as it was; closed with "reconnect now", the client comes
  // back at once, fetches the workspace again and learns that it is gone.
  dropMember(channel: string, memberId: number): number {
    let closed = 0;
    for (const conn of [...this.connections.values()]) {
      const grant = conn.channels.get(channel) ?? conn.grants.get(channel);
      if (grant?.memberId !== memberId) continue;
      this.end(conn, CLOSE_RECONNECT_NOW, "Workspace membership ended");
      closed++;
    }
    return closed;
  }

  // Closes every socket that holds a grant of one of these sessions: a revoked token hears nothing more.
  revokeSessions(sessions: readonly string[]): number {
    const gone = new Set(sessions);
    let closed = 0;
    for (const conn of [...this.connections.values()]) {
      const grants = [...conn.grants.values(), ...conn.channels.values()];
      if (!grants.some((g) => gone.has(g.session))) continue;
      this.send(conn.ws, "pusher:error", { code: CLOSE_UNAUTHORIZED, message: "Connection is unauthorized" });
      this.end(conn, CLOSE_UNAUTHORIZED, "Connection is unauthorized");
      closed++;
    }
    return closed;
  }

  publish(channel: string, event: string, payload: unknown): void {
    this.options.journal.add({ kind: "broadcast", channel, event, payload });
    // Every subscriber gets the same bytes: the frame is written once, not once a socket.
    const frame = Buffer.from(JSON.stringify({ event, channel, data: writeJsonKeepingNumbers(payload) }));
    for (const conn of [...(this.channels.get(channel) ?? [])]) this.sendFrame(conn.ws, frame);
  }

  // Test controls: lose every socket at once, or close them with a chosen code.
  dropAll(): number {
    const count = this.connections.size;
    for (const conn of [...this.connections.values()]) {
      conn.ws.terminate();
      this.forget(conn);
    }
    return count;
  }

  closeAll(code: number, reason: string): number {
    const count = this.connections.size;
    for (const conn of [...this.connections.values()]) this.end(conn, code, reason);
    return count;
  }

  close(): void {
    clearInterval(this.sweeper);
    this.dropAll();
    this.wss.close();
  }
}

function reject(socket: Duplex, status: number, text: string): void {
  if (socket.destroyed) return;
  socket.end(`HTTP/1.1 ${status} ${text}\r\nConnection: close\r\nContent-Length: 0\r\n\r\n`);
}

export { SOCKET_ID };
