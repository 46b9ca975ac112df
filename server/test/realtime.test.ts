import PusherModule, { type ChannelAuthorizationCallback } from "pusher-js";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import WebSocket from "ws";
import { DEFAULT_APP_KEY } from "../src/service.ts";
import { type TestService, call, control, signIn, startTestService } from "./harness.ts";

// The package is CommonJS whose exports are the client class itself.
const Pusher = PusherModule as unknown as typeof PusherModule.default;
type Pusher = InstanceType<typeof Pusher>;

let service: TestService;
let token: string;
let wsId: number;
const clients: Pusher[] = [];
const sockets: WebSocket[] = [];

beforeAll(async () => {
  service = await startTestService();
  token = (await signIn(service)).token;
  wsId = (await call(service, "POST", "/workspaces", { token, body: { name: "Live" } })).body.data.id;
});
afterEach(() => {
  for (const c of clients.splice(0)) c.disconnect();
  for (const s of sockets.splice(0)) s.terminate();
});
afterAll(() => service.stop());

const until = <T>(what: string, register: (done: (value: T) => void) => void, ms = 8000) =>
  new Promise<T>((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`timed out waiting for ${what}`)), ms);
    register((value) => {
      clearTimeout(timer);
      resolve(value);
    });
  });

// The client as the interface makes it: TLS, WebSocket only, a channel authoriser that posts
// JSON with the bearer token to the authorisation address.
function connect(options: { bearer?: string; forge?: boolean } = {}): Pusher {
  const client = new Pusher(DEFAULT_APP_KEY, {
    cluster: "local",
    wsHost: "localhost",
    wsPort: service.port,
    wssPort: service.port,
    forceTLS: true,
    enabledTransports: ["ws"],
    channelAuthorization: {
      endpoint: "",
      transport: "ajax",
      customHandler: async (
        { socketId, channelName }: { socketId: string; channelName: string },
        callback: ChannelAuthorizationCallback,
      ) => {
        const res = await fetch(`${service.baseUrl}/broadcasting/auth`, {
          method: "POST",
          headers: {
            Authorization: `Bearer ${options.bearer ?? token}`,
            Accept: "application/json",
            "Content-Type": "application/json",
          },
          body: JSON.stringify({ socket_id: socketId, channel_name: channelName }),
        });
        if (!res.ok) return callback(new Error(`Auth failed (${res.status})`), null);
        const auth = await res.json();
        callback(null, options.forge ? { auth: `${DEFAULT_APP_KEY}:${"0".repeat(64)}` } : auth);
      },
    },
  });
  clients.push(client);
  return client;
}

const connected = (client: Pusher) =>
  until<void>("connected", (done) => {
    if (client.connection.state === "connected") return done();
    client.connection.bind("connected", () => done());
  });

describe("pusher-js against the service", () => {
  it("connects, subscribes through /broadcasting/auth and receives the event of a REST change", async () => {
    const client = connect();
    await connected(client);
    expect(client.connection.socket_id).toMatch(/^[0-9]+\.[0-9]+$/);
    const channel = client.subscribe(`private-workspace.${wsId}`);
    await until<void>("subscription", (done) => channel.bind("pusher:subscription_succeeded", () => done()));
    const event = until<unknown>("project.created", (done) => channel.bind("project.created", done));
    const created = await call(service, "POST", `/workspace/${wsId}/projects`, {
      token,
      body: { name: "Live project" },
    });
    expect(await event).toEqual({ project: created.body.data });
  });

  it("reconnects after the service drops every socket and receives again", async () => {
    const client = connect();
    await connected(client);
    const channel = client.subscribe(`private-workspace.${wsId}`);
    await until<void>("subscription", (done) => channel.bind("pusher:subscription_succeeded", () => done()));
    const firstSocket = client.connection.socket_id;
    const resubscribed = until<void>(
      "second subscription",
      (done) => {
        let n = 0;
        channel.bind("pusher:subscription_succeeded", () => {
          if (++n === 1) done();
        });
      },
      15000,
    );
    expect((await control(service, "POST", "/sockets/drop")).dropped).toBeGreaterThanOrEqual(1);
    await resubscribed;
    expect(client.connection.socket_id).not.toBe(firstSocket);
    const event = until<any>("workspace.updated", (done) => channel.bind("workspace.updated", done));
    await call(service, "PATCH", `/workspaces/${wsId}`, { token, body: { name: "Live again" } });
    expect((await event).workspace).toMatchObject({ id: wsId, name: "Live again" });
  });

  it("refuses a forged subscription and sends it nothing", async () => {
    const client = connect({ forge: true });
    await connected(client);
    const channel = client.subscribe(`private-workspace.${wsId}`);
    const error = await until<any>("subscription error", (done) => channel.bind("pusher:subscription_error", done));
    expect(error).toMatchObject({ type: "AuthError", status: 401 });
    let received = false;
    channel.bind("project.created", () => {
      received = true;
    });
    await call(service, "POST", `/workspace/${wsId}/projects`, { token, body: { name: "Unseen" } });
    await new Promise((r) => setTimeout(r, 200));
    expect(received).toBe(false);
  });
});

describe("channel authorisation", () => {
  it.each([
    ["no token", null, () => ({ socket_id: "1.2", channel_name: `private-workspace.${wsId}` }), 401],
    ["a non-member", "stranger", () => ({ socket_id: "1.2", channel_name: `private-workspace.${wsId}` }), 403],
    ["another kind of channel", "member", () => ({ socket_id: "1.2", channel_name: "private-admin" }), 403],
    ["a malformed socket id", "member", () => ({ socket_id: "1;2", channel_name: `private-workspace.${wsId}` }), 422],
  ])("refuses %s", async (_name, who, body, status) => {
    const bearer = who === "member" ? token : who === "stranger" ? (await signIn(service)).token : null;
    const answer = await call(service, "POST", "/broadcasting/auth", { token: bearer, body: body() });
    expect(answer.status).toBe(status);
    expect(answer.body.auth).toBeUndefined();
  });

  it("signs socket_id:channel with HMAC-SHA256 of the app secret, also for a form body", async () => {
    const { createHmac } = await import("node:crypto");
    const channel = `private-workspace.${wsId}`;
    const expected = `${DEFAULT_APP_KEY}:${createHmac("sha256", "test-secret").update(`7.9:${channel}`).digest("hex")}`;
    expect(
      (await call(service, "POST", "/broadcasting/auth", { token, body: { socket_id: "7.9", channel_name: channel } }))
        .body,
    ).toEqual({ auth: expected });
    const form = await call(service, "POST", "/broadcasting/auth", {
      token,
      raw: new URLSearchParams({ socket_id: "7.9", channel_name: channel }).toString(),
      headers: { "Content-Type": "application/x-www-form-urlencoded" },
    });
    expect(form.body).toEqual({ auth: expected });
  });
});

// The protocol seen from a bare socket.
function raw(
  path: string,
): Promise<{ ws: WebSocket; messages: any[]; closed: Promise<number>; next: (event: string) => Promise<any> }> {
  const ws = new WebSocket(`wss://localhost:${service.port}${path}`);
  sockets.push(ws);
  const messages: any[] = [];
  const waiters: { event: string; done: (m: any) => void }[] = [];
  ws.on("message", (data) => {
    const m = JSON.parse(data.toString());
    messages.push(m);
    const i = waiters.findIndex((w) => w.event === m.event);
    if (i >= 0) waiters.splice(i, 1)[0].done(m);
  });
  const closed = new Promise<number>((r) => ws.on("close", (code) => r(code)));
  const next = (event: string) => {
    const seen = messages.find((m) => m.event === event);
    return seen ? Promise.resolve(seen) : until<any>(event, (done) => waiters.push({ event, done }));
  };
  return new Promise((resolve, reject) => {
    ws.on("open", () => resolve({ ws, messages, closed, next }));
    ws.on("unexpected-response", (_req, res) => reject(new Error(`HTTP ${res.statusCode}`)));
    ws.on("error", reject);
  });
}

const subscribe = (s: Awaited<ReturnType<typeof raw>>, channel: string, auth: string) =>
  s.ws.send(JSON.stringify({ event: "pusher:subscribe", data: { channel, auth } }));
const socketIdOf = async (s: Awaited<ReturnType<typeof raw>>) =>
  JSON.parse((await s.next("pusher:connection_established")).data).socket_id as string;
const signature = async (bearer: string, socketId: string, channel: string) =>
  (
    await call(service, "POST", "/broadcasting/auth", {
      token: bearer,
      body: { socket_id: socketId, channel_name: channel },
    })
  ).body.auth as string;

describe("the protocol", () => {
  it.each([
    ["an unknown app key", `/app/wrongkey?protocol=7`, 4001],
    ["no protocol version", `/app/${DEFAULT_APP_KEY}`, 4007],
    ["an old protocol version", `/app/${DEFAULT_APP_KEY}?protocol=5`, 4007],
  ])("closes a socket with %s", async (_name, path, code) => {
    const s = await raw(path);
    expect((await s.next("pusher:error")).data.code).toBe(code);
    expect(await s.closed).toBe(code);
  });

  it("answers ping with pong, refuses an unknown channel, and stops sending after unsubscribe", async () => {
    const s = await raw(`/app/${DEFAULT_APP_KEY}?protocol=7&client=js&version=8.6.0`);
    const established = await s.next("pusher:connection_established");
    const { socket_id, activity_timeout } = JSON.parse(established.data);
    expect(activity_timeout).toBe(120);
    s.ws.send(JSON.stringify({ event: "pusher:ping", data: {} }));
    await s.next("pusher:pong");
    s.ws.send(JSON.stringify({ event: "pusher:subscribe", data: { channel: "presence-x" } }));
    expect((await s.next("pusher:subscription_error")).data.status).toBe(404);
    const channel = `private-workspace.${wsId}`;
    const { auth } = (
      await call(service, "POST", "/broadcasting/auth", { token, body: { socket_id, channel_name: channel } })
    ).body;
    s.ws.send(JSON.stringify({ event: "pusher:subscribe", data: { channel, auth } }));
    expect(await s.next("pusher_internal:subscription_succeeded")).toMatchObject({ channel });
    s.ws.send(JSON.stringify({ event: "pusher:unsubscribe", data: { channel } }));
    await new Promise((r) => setTimeout(r, 100));
    await call(service, "POST", `/workspace/${wsId}/projects`, { token, body: { name: "After" } });
    await new Promise((r) => setTimeout(r, 200));
    expect(s.messages.some((m) => m.event === "project.created")).toBe(false);
  });

  it("refuses new sockets while told to, and closes sockets with the code asked", async () => {
    await control(service, "POST", "/sockets/refuse", { refuse: true });
    await expect(raw(`/app/${DEFAULT_APP_KEY}?protocol=7`)).rejects.toThrow("HTTP 503");
    await control(service, "POST", "/sockets/refuse", { refuse: false });
    const s = await raw(`/app/${DEFAULT_APP_KEY}?protocol=7`);
    await s.next("pusher:connection_established");
    await control(service, "POST", "/sockets/close", { code: 4100, reason: "Over capacity" });
    expect(await s.closed).toBe(4100);
  });
});

describe("losing the workspace", () => {
  const subscribed = async (bearer: string, workspaceId: number) => {
    const s = await raw(`/app/${DEFAULT_APP_KEY}?protocol=7`);
    const { socket_id } = JSON.parse((await s.next("pusher:connection_established")).data);
    const channel = `private-workspace.${workspaceId}`;
    const { auth } = (
      await call(service, "POST", "/broadcasting/auth", { token: bearer, body: { socket_id, channel_name: channel } })
    ).body;
    s.ws.send(JSON.stringify({ event: "pusher:subscribe", data: { channel, auth } }));
    await s.next("pusher_internal:subscription_succeeded");
    return s;
  };

  it("ends a revoked member's subscription, and every subscription of a deleted workspace", async () => {
    const guest = await signIn(service);
    const shared = (await call(service, "POST", "/workspaces", { token, body: { name: "Shared" } })).body.data.id;
    const invitation = (
      await call(service, "POST", `/workspace/${shared}/invitations`, { token, body: { mobile: guest.mobile } })
    ).body.data;
    await call(service, "PATCH", `/invitations/${invitation.id}`, { token: guest.token, body: { status: "accepted" } });
    const ownerSocket = await subscribed(token, shared);
    const guestSocket = await subscribed(guest.token, shared);

    await call(service, "DELETE", `/workspace/${shared}/invitations/${invitation.id}`, { token });
    await call(service, "POST", `/workspace/${shared}/projects`, { token, body: { name: "Private now" } });
    await ownerSocket.next("project.created");
    await new Promise((r) => setTimeout(r, 100));
    expect(guestSocket.messages.some((m) => m.event === "project.created")).toBe(false);

    await call(service, "DELETE", `/workspaces/${shared}`, { token });
    await ownerSocket.next("workspace.deleted");
    await call(service, "PATCH", `/workspaces/${shared}`, { token, body: { name: "gone" } });
    expect(ownerSocket.messages.filter((m) => m.channel === `private-workspace.${shared}`).map((m) => m.event)).toEqual(
      ["pusher_internal:subscription_succeeded", "project.created", "workspace.deleted"],
    );
  });
});

describe("membership at every subscription", () => {
  const member = async () => {
    const guest = await signIn(service);
    const shared = (await call(service, "POST", "/workspaces", { token, body: { name: "Shared" } })).body.data
      .id as number;
    const invitation = (
      await call(service, "POST", `/workspace/${shared}/invitations`, { token, body: { mobile: guest.mobile } })
    ).body.data;
    await call(service, "PATCH", `/invitations/${invitation.id}`, { token: guest.token, body: { status: "accepted" } });
    return {
      guest,
      shared,
      channel: `private-workspace.${shared}`,
      remove: () => call(service, "DELETE", `/workspace/${shared}/invitations/${invitation.id}`, { token }),
    };
  };
  // Two pings answered in order prove that everything sent before the second was handled.
  const settled = async (s: Awaited<ReturnType<typeof raw>>) => {
    const pongs = s.messages.filter((m) => m.event === "pusher:pong").length;
    s.ws.send(JSON.stringify({ event: "pusher:ping", data: {} }));
    await until<void>("pong", (done) => {
      const check = () =>
        s.messages.filter((m) => m.event === "pusher:pong").length > pongs ? done() : setTimeout(check, 10);
      check();
    });
  };

  it("drops a removed member's sockets, also one holding a signature it has not used yet, and no one else's", async () => {
    const { guest, shared, channel, remove } = await member();
    const s = await raw(`/app/${DEFAULT_APP_KEY}?protocol=7`);
    subscribe(s, channel, await signature(guest.token, await socketIdOf(s), channel));
    await s.next("pusher_internal:subscription_succeeded");
    const unused = await raw(`/app/${DEFAULT_APP_KEY}?protocol=7`);
    await signature(guest.token, await socketIdOf(unused), channel);
    const elsewhere = await raw(`/app/${DEFAULT_APP_KEY}?protocol=7`);
    const own = (await call(service, "POST", "/workspaces", { token: guest.token, body: { name: "Own" } })).body.data
      .id as number;
    subscribe(
      elsewhere,
      `private-workspace.${own}`,
      await signature(guest.token, await socketIdOf(elsewhere), `private-workspace.${own}`),
    );
    await elsewhere.next("pusher_internal:subscription_succeeded");
    const owners = await raw(`/app/${DEFAULT_APP_KEY}?protocol=7`);
    subscribe(owners, channel, await signature(token, await socketIdOf(owners), channel));
    await owners.next("pusher_internal:subscription_succeeded");

    await remove();
    // "Reconnect now": the member's client comes straight back and finds the workspace gone.
    expect(await s.closed).toBe(4200);
    expect(await unused.closed).toBe(4200);
    await call(service, "PATCH", `/workspaces/${shared}`, { token, body: { name: "Unheard" } });
    expect((await owners.next("workspace.updated")).data).toContain("Unheard");
    expect([...s.messages, ...unused.messages].some((m) => m.event === "workspace.updated")).toBe(false);
    await settled(elsewhere);
    expect(elsewhere.ws.readyState).toBe(WebSocket.OPEN);
  });

  it("closes every socket of a revoked token, also one holding a signature it has not used yet", async () => {
    const { guest, shared, channel } = await member();
    const s = await raw(`/app/${DEFAULT_APP_KEY}?protocol=7`);
    subscribe(s, channel, await signature(guest.token, await socketIdOf(s), channel));
    await s.next("pusher_internal:subscription_succeeded");
    const other = await raw(`/app/${DEFAULT_APP_KEY}?protocol=7`);
    await signature(guest.token, await socketIdOf(other), channel);
    const owners = await raw(`/app/${DEFAULT_APP_KEY}?protocol=7`);
    subscribe(owners, channel, await signature(token, await socketIdOf(owners), channel));
    await owners.next("pusher_internal:subscription_succeeded");

    expect(await control(service, "POST", "/tokens/revoke", { token: guest.token })).toMatchObject({
      revoked: 1,
      sockets_closed: 2,
    });
    expect(await s.closed).toBe(4009);
    expect(await other.closed).toBe(4009);
    await call(service, "PATCH", `/workspaces/${shared}`, { token, body: { name: "Still heard by the owner" } });
    expect((await owners.next("workspace.updated")).data).toContain("Still heard by the owner");
    expect(s.messages.some((m) => m.event === "workspace.updated")).toBe(false);
  });

  it("never gives a new workspace the id of a deleted one, so an old signature names nothing", async () => {
    const stranger = await signIn(service);
    const first = (await call(service, "POST", "/workspaces", { token, body: { name: "Last" } })).body.data
      .id as number;
    await call(service, "DELETE", `/workspaces/${first}`, { token });
    const next = (await call(service, "POST", "/workspaces", { token: stranger.token, body: { name: "Next owner" } }))
      .body.data.id as number;
    expect(next).toBeGreaterThan(first);
  });
});

describe("client time-outs", () => {
  let quick: TestService;
  beforeAll(async () => {
    quick = await startTestService({ activityTimeoutS: 1, pongTimeoutMs: 600 });
  });
  afterAll(() => quick.stop());

  it("pings a silent socket and closes it with 4201 when no answer comes", async () => {
    const ws = new WebSocket(`wss://localhost:${quick.port}/app/${DEFAULT_APP_KEY}?protocol=7`);
    sockets.push(ws);
    const events: string[] = [];
    ws.on("message", (d) => events.push(JSON.parse(d.toString()).event));
    const code = await new Promise<number>((r) => ws.on("close", (c) => r(c)));
    expect(code).toBe(4201);
    expect(events).toEqual(["pusher:connection_established", "pusher:ping"]);
  });
});

describe("a socket that never reads", () => {
  let bounded: TestService;
  let owner: string;
  let workspace: number;
  beforeAll(async () => {
    bounded = await startTestService({ sendBufferLimit: 2 * 1024 * 1024 });
    owner = (await signIn(bounded)).token;
    workspace = (await call(bounded, "POST", "/workspaces", { token: owner, body: { name: "Busy" } })).body.data.id;
  });
  afterAll(() => bounded.stop());

  const listener = async () => {
    const ws = new WebSocket(`wss://localhost:${bounded.port}/app/${DEFAULT_APP_KEY}?protocol=7`);
    sockets.push(ws);
    const received: string[] = [];
    const closed = new Promise<number>((r) => ws.on("close", (code) => r(code)));
    const subscribed = new Promise<void>((resolve) =>
      ws.on("message", async (d) => {
        const m = JSON.parse(String(d));
        received.push(m.event);
        if (m.event === "pusher:connection_established") {
          const channel = `private-workspace.${workspace}`;
          const { auth } = (
            await call(bounded, "POST", "/broadcasting/auth", {
              token: owner,
              body: { socket_id: JSON.parse(m.data).socket_id, channel_name: channel },
            })
          ).body;
          ws.send(JSON.stringify({ event: "pusher:subscribe", data: { channel, auth } }));
        }
        if (m.event === "pusher_internal:subscription_succeeded") resolve();
      }),
    );
    await subscribed;
    return { ws, received, closed };
  };

  it("is dropped once its unread buffer passes the bound, while a reading socket hears every change", async () => {
    const slow = await listener();
    const reader = await listener();
    slow.ws.pause();
    const project = (
      await call(bounded, "POST", `/workspace/${workspace}/projects`, { token: owner, body: { name: "P" } })
    ).body.data;
    const folder = (
      await call(bounded, "POST", `/project/${project.id}/folders`, { token: owner, body: { name: "F" } })
    ).body.data;
    const request = (
      await call(bounded, "POST", `/folder/${folder.id}/requests`, { token: owner, body: { name: "Big" } })
    ).body.data;
    const megabyte = "x".repeat(1024 * 1024);
    let droppedAfter = 0;
    for (let change = 1; change <= 80 && droppedAfter === 0; change++) {
      const answer = await call(bounded, "PATCH", `/folder/${folder.id}/requests/${request.id}`, {
        token: owner,
        body: { body: `${change}${megabyte}` },
      });
      expect(answer.status).toBe(200);
      if (bounded.realtime.socketCount < 2) droppedAfter = change;
    }
    // The bound is 2 MiB; what the kernel's socket buffers hold comes on top of it.
    expect(droppedAfter).toBeGreaterThan(0);
    expect(droppedAfter).toBeLessThan(30);
    await call(bounded, "PATCH", `/workspaces/${workspace}`, { token: owner, body: { name: "Last" } });
    await until<void>("the reader's last change", (done) => {
      const check = () => (reader.received.includes("workspace.updated") ? done() : setTimeout(check, 20));
      check();
    });
    expect(reader.received.filter((e) => e === "request.updated")).toHaveLength(droppedAfter);
    slow.ws.resume();
    await slow.closed;
  });
});

describe("what a broadcast carries", () => {
  it("a stored field's numbers as they were written", async () => {
    const channel = `private-workspace.${wsId}`;
    const s = await raw(`/app/${DEFAULT_APP_KEY}?protocol=7`);
    subscribe(s, channel, await signature(token, await socketIdOf(s), channel));
    await s.next("pusher_internal:subscription_succeeded");
    const project = (await call(service, "POST", `/workspace/${wsId}/projects`, { token, body: { name: "N" } })).body
      .data;
    const folder = (await call(service, "POST", `/project/${project.id}/folders`, { token, body: { name: "F" } })).body
      .data;
    const body = '{"price":1.0,"id":12345678901234567890}';
    await call(service, "POST", `/folder/${folder.id}/requests`, { token, raw: `{"name":"Priced","body":${body}}` });
    expect((await s.next("request.created")).data).toContain(`"body":${body}`);
  });
});
