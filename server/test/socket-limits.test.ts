import { afterAll, beforeAll, describe, expect, it } from "vitest";
import WebSocket from "ws";
import {
  type ServiceProcess,
  openRealtime,
  postFrom,
  realtimeRefusal,
  realtimeUrl,
  startServiceProcess,
} from "./service-process.ts";

const closed = (ws: WebSocket) => new Promise<number>((resolve) => ws.once("close", (code) => resolve(code)));
const pong = (ws: WebSocket) =>
  new Promise<string>((resolve) => {
    ws.once("message", (d) => resolve(JSON.parse(String(d)).event));
    ws.send(JSON.stringify({ event: "pusher:ping", data: {} }));
  });

// A socket joined to the member's channel as the interface joins it: signed through the auth call.
async function openWithChannel(port: number, token: string, channel: string): Promise<WebSocket> {
  const ws = new WebSocket(realtimeUrl(port));
  const next = () => new Promise<any>((resolve) => ws.once("message", (d) => resolve(JSON.parse(String(d)))));
  const greeting = await next();
  const socketId = JSON.parse(greeting.data).socket_id;
  const auth = await postFrom(
    port,
    "127.0.0.1",
    "/broadcasting/auth",
    { socket_id: socketId, channel_name: channel },
    token,
  );
  ws.send(JSON.stringify({ event: "pusher:subscribe", data: { channel, auth: auth.body.auth } }));
  expect((await next()).event).toBe("pusher_internal:subscription_succeeded");
  return ws;
}

describe("realtime socket caps", () => {
  let service: ServiceProcess;
  const open: WebSocket[] = [];
  beforeAll(async () => {
    // Idle sockets are left alone here: only the caps are under test.
    service = await startServiceProcess({
      QUVO_SERVICE_LIMIT_SOCKETS_PER_ADDRESS: "3",
      QUVO_SERVICE_LIMIT_SOCKETS_TOTAL: "5",
    });
  }, 30_000);
  afterAll(() => {
    for (const ws of open) ws.terminate();
    service?.stop();
  });

  // Each row opens its sockets on top of the rows before it.
  it.each<[string, string, number, number]>([
    ["one address up to its cap", "127.0.0.1", 3, 503],
    ["a second address beside it, up to the total", "127.0.0.2", 2, 503],
    ["a third address once the total is reached", "127.0.0.3", 0, 503],
  ])("takes %s and turns the next socket away", async (_name, from, takes, refusal) => {
    for (let i = 0; i < takes; i++) open.push((await openRealtime(service.port, from)).ws);
    expect(await realtimeRefusal(service.port, from)).toBe(refusal);
  });

  it("takes a socket again once one of that address has closed, and the others still answer", async () => {
    const first = open.shift() as WebSocket;
    const gone = closed(first);
    first.close();
    await gone;
    open.push((await openRealtime(service.port, "127.0.0.1")).ws);
    for (const ws of open) expect(await pong(ws)).toBe("pusher:pong");
    expect(await realtimeRefusal(service.port, "127.0.0.3")).toBe(503);
  });
});

describe("sockets that hold no channel", () => {
  let service: ServiceProcess;
  let token = "";
  let channel = "";
  beforeAll(async () => {
    service = await startServiceProcess({
      QUVO_SERVICE_LIMIT_IDLE_SOCKETS_PER_ADDRESS: "2",
      QUVO_SERVICE_LIMIT_IDLE_SOCKET_MS: "300",
    });
    const mobile = "09351110000";
    await postFrom(service.port, "127.0.0.1", "/login", { mobile, step: 1 });
    const { code } = await (await fetch(`${service.controlUrl}/codes/${mobile}`)).json();
    token = (await postFrom(service.port, "127.0.0.1", "/login", { mobile, step: 2, code })).body.data.token;
    const workspace = await postFrom(service.port, "127.0.0.1", "/workspaces", { name: "Held" }, token);
    channel = `private-workspace.${workspace.body.data.id}`;
  }, 30_000);
  afterAll(() => service?.stop());

  it("keeps the allowance and the sockets on a channel, and closes a further idle one", async () => {
    const kept = [(await openRealtime(service.port)).ws, (await openRealtime(service.port)).ws];
    const member = await openWithChannel(service.port, token, channel);
    const extra = (await openRealtime(service.port)).ws;
    expect(await closed(extra)).toBe(4202);
    for (const ws of [...kept, member]) expect(await pong(ws)).toBe("pusher:pong");
    // Leaving its last channel makes a socket idle like the others, and beyond the allowance it goes.
    const gone = closed(member);
    member.send(JSON.stringify({ event: "pusher:unsubscribe", data: { channel } }));
    expect(await gone).toBe(4202);
    for (const ws of kept) expect(await pong(ws)).toBe("pusher:pong");
    for (const ws of kept) ws.terminate();
  });
});
