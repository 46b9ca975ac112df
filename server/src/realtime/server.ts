import { randomInt } from "node:crypto";
import type { IncomingMessage, Server } from "node:http";
import type { Duplex } from "node:stream";
import { type WebSocket, WebSocketServer } from "ws";
import type { Publisher } from "../events.ts";
import type { Journal } from "../journal.ts";
import { SOCKET_ID, WORKSPACE_CHANNEL, signatureValid } from "./signature.ts";

export interface RealtimeOptions {
  appKey: string;
  appSecret: string;
  journal: Journal;
  activityTimeoutS?: number; // told to clients; the server pings a socket silent that long
  pongTimeoutMs?: number; // a pinged socket that stays silent this long is closed
}

// `channels` maps each joined channel to the member whose authorisation joined it (when known).
interface Connection { ws: WebSocket; socketId: string; channels: Map<string, number | null>; grants: Map<string, number>; lastSeen: number; pingedAt: number | null }

const send = (ws: WebSocket, event: string, data: unknown, channel?: string) => {
  if (ws.readyState === ws.OPEN) ws.send(JSON.stringify(channel ? { event, channel, data } : { event, data }));
};

// The realtime side: the Pusher protocol (version 7) over WebSocket at /app/{key}, private
// channels only, each subscription checked against its HMAC-SHA256 signature.
export class RealtimeServer implements Publisher {
  private readonly wss = new WebSocketServer({ noServer: true, maxPayload: 64 * 1024 });
  private readonly connections = new Map<string, Connection>();
  private readonly channels = new Map<string, Set<Connection>>();
  private readonly sweeper: NodeJS.Timeout;
  private readonly activityTimeoutS: number;
  private readonly pongTimeoutMs: number;
  refusing = false;

  constructor(private readonly options: RealtimeOptions) {
    this.activityTimeoutS = options.activityTimeoutS ?? 120;
    this.pongTimeoutMs = options.pongTimeoutMs ?? 30_000;
    this.sweeper = setInterval(() => this.sweep(), Math.min(1000, this.pongTimeoutMs / 2));
    this.sweeper.unref();
  }

  attach(server: Server): void {
    server.on("upgrade", (request: IncomingMessage, socket: Duplex, head: Buffer) => this.upgrade(request, socket, head));
  }

  get socketCount(): number {
    return this.connections.size;
  }

  private upgrade(request: IncomingMessage, socket: Duplex, head: Buffer): void {
    const url = new URL(request.url ?? "/", "https://localhost");
    const match = /^\/app\/([^/]+)$/.exec(url.pathname);
    if (!match) return reject(socket, 404, "Not Found");
    if (this.refusing) return reject(socket, 503, "Service Unavailable");
    this.wss.handleUpgrade(request, socket, head, (ws) => this.open(ws, decodeURIComponent(match[1]), url.searchParams.get("protocol")));
  }

  private open(ws: WebSocket, key: string, protocol: string | null): void {
    if (key !== this.options.appKey) {
      send(ws, "pusher:error", { code: 4001, message: `App key ${key} not in this cluster` });
      return ws.close(4001, "Unknown app key");
    }
    if (protocol !== "7") {
      send(ws, "pusher:error", { code: 4007, message: "Unsupported protocol version" });
      return ws.close(4007, "Unsupported protocol version");
    }
    const conn: Connection = { ws, socketId: `${randomInt(1, 2 ** 31)}.${randomInt(1, 2 ** 31)}`, channels: new Map(), grants: new Map(), lastSeen: Date.now(), pingedAt: null };
    this.connections.set(conn.socketId, conn);
    ws.on("message", (raw) => this.message(conn, raw.toString()));
    ws.on("close", () => this.forget(conn));
    ws.on("error", () => this.forget(conn));
    send(ws, "pusher:connection_established", JSON.stringify({ socket_id: conn.socketId, activity_timeout: this.activityTimeoutS }));
  }

  private message(conn: Connection, raw: string): void {
    conn.lastSeen = Date.now();
    conn.pingedAt = null;
    let message: { event?: unknown; data?: unknown; channel?: unknown };
    try {
      message = JSON.parse(raw);
    } catch {
      return send(conn.ws, "pusher:error", { code: null, message: "Messages are JSON" });
    }
    let data = message.data;
    if (typeof data === "string") {
      try { data = JSON.parse(data); } catch { /* a plain text payload */ }
    }
    const body = (data && typeof data === "object" ? data : {}) as { channel?: unknown; auth?: unknown };
    switch (message.event) {
      case "pusher:ping": return send(conn.ws, "pusher:pong", {});
      case "pusher:pong": return;
      case "pusher:subscribe": return this.subscribe(conn, body.channel, body.auth);
      case "pusher:unsubscribe": return this.unsubscribe(conn, body.channel);
      default:
        if (typeof message.event === "string" && message.event.startsWith("client-")) {
          return send(conn.ws, "pusher:error", { code: null, message: "Client events are not enabled" });
        }
    }
  }

  private subscribe(conn: Connection, channel: unknown, auth: unknown): void {
    if (typeof channel !== "string" || !WORKSPACE_CHANNEL.test(channel)) {
      return send(conn.ws, "pusher:subscription_error", { type: "AuthError", error: "Unknown channel", status: 404 }, typeof channel === "string" ? channel : undefined);
    }
    if (!signatureValid(this.options.appKey, this.options.appSecret, conn.socketId, channel, auth)) {
      return send(conn.ws, "pusher:subscription_error", { type: "AuthError", error: "Invalid signature", status: 401 }, channel);
    }
    conn.channels.set(channel, conn.grants.get(channel) ?? null);
    let members = this.channels.get(channel);
    if (!members) this.channels.set(channel, (members = new Set()));
    members.add(conn);
    send(conn.ws, "pusher_internal:subscription_succeeded", "{}", channel);
  }

  private unsubscribe(conn: Connection, channel: unknown): void {
    if (typeof channel !== "string") return;
    conn.channels.delete(channel);
    this.channels.get(channel)?.delete(conn);
  }

  private forget(conn: Connection): void {
    this.connections.delete(conn.socketId);
    for (const channel of conn.channels.keys()) this.channels.get(channel)?.delete(conn);
  }

  private sweep(): void {
    const now = Date.now();
    for (const conn of this.connections.values()) {
      if (conn.pingedAt !== null && now - conn.pingedAt > this.pongTimeoutMs) {
        conn.ws.close(4201, "Pong reply not received");
        this.forget(conn);
      } else if (conn.pingedAt === null && now - conn.lastSeen > this.activityTimeoutS * 1000) {
        conn.pingedAt = now;
        send(conn.ws, "pusher:ping", {});
      }
    }
  }

  // Remembers which member's authorisation a socket got for a channel, so that the member's
  // subscription can be ended when they lose the workspace.
  grant(socketId: string, channel: string, memberId: number): void {
    this.connections.get(socketId)?.grants.set(channel, memberId);
  }

  // Stops delivering a channel to a member's sockets (every socket when no member is given).
  evict(channel: string, memberId: number | null = null): void {
    for (const conn of [...(this.channels.get(channel) ?? [])]) {
      if (memberId !== null && conn.channels.get(channel) !== memberId) continue;
      this.unsubscribe(conn, channel);
      conn.grants.delete(channel);
    }
  }

  publish(channel: string, event: string, payload: unknown): void {
    this.options.journal.add({ kind: "broadcast", channel, event, payload });
    const data = JSON.stringify(payload);
    for (const conn of this.channels.get(channel) ?? []) send(conn.ws, event, data, channel);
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
    for (const conn of [...this.connections.values()]) {
      conn.ws.close(code, reason);
      this.forget(conn);
    }
    return count;
  }

  close(): void {
    clearInterval(this.sweeper);
    this.dropAll();
    this.wss.close();
  }
}

function reject(socket: Duplex, status: number, text: string): void {
  socket.end(`HTTP/1.1 ${status} ${text}\r\nConnection: close\r\nContent-Length: 0\r\n\r\n`);
}

export { SOCKET_ID };
