import { connect as tlsConnect } from "node:tls";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import WebSocket from "ws";
import { DEFAULT_APP_KEY } from "../src/service.ts";
import { type ServiceProcess, startServiceProcess } from "./service-process.ts";

// The service as `make run` starts it, in its own process: a peer that knows the app key
// sends what it likes, and the process must still answer afterwards.
let service: ServiceProcess;
let port = 0;
let controlUrl = "";

beforeAll(async () => {
  service = await startServiceProcess();
  ({ port, controlUrl } = service);
}, 30_000);
afterAll(() => service?.stop());

async function stillAnswers(): Promise<void> {
  expect(service.exited()).toBeNull();
  const health = await fetch(`${controlUrl}/health`);
  expect(health.status).toBe(200);
  const ws = new WebSocket(`wss://localhost:${port}/app/${DEFAULT_APP_KEY}?protocol=7`);
  const first = await new Promise<any>((resolve, reject) => {
    ws.on("message", (d) => resolve(JSON.parse(String(d))));
    ws.on("error", reject);
  });
  ws.terminate();
  expect(first.event).toBe("pusher:connection_established");
}

// Opens a socket, sends one frame and reports how the service ended it.
async function sendFrame(frame: string | Buffer): Promise<{ code: number; events: string[] }> {
  const ws = new WebSocket(`wss://localhost:${port}/app/${DEFAULT_APP_KEY}?protocol=7`);
  const events: string[] = [];
  ws.on("message", (d) => {
    try {
      events.push(JSON.parse(String(d)).event);
    } catch {
      events.push("?");
    }
    // Bytes go out as a text frame, so the service must check their encoding itself.
    if (events.length === 1) ws.send(frame, { binary: false });
  });
  ws.on("error", () => {});
  return new Promise((resolve) => ws.on("close", (code) => resolve({ code, events })));
}

// Sends a request (an upgrade unless told otherwise) as raw bytes and reads the status line of the answer.
function upgradeTo(
  target: string,
  headers = "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n",
): Promise<string> {
  return new Promise((resolve, reject) => {
    const socket = tlsConnect({ host: "localhost", port, servername: "localhost" }, () => {
      socket.write(`GET ${target} HTTP/1.1\r\nHost: localhost:${port}\r\n${headers}\r\n`);
    });
    let text = "";
    socket.on("data", (chunk) => {
      text += chunk;
      if (text.includes("\r\n")) {
        socket.destroy();
        resolve(text.slice(0, text.indexOf("\r\n")));
      }
    });
    socket.on("error", reject);
    socket.on("close", () => resolve(text.split("\r\n")[0]));
  });
}

describe("a hostile peer on the realtime socket", () => {
  const nested = "[".repeat(20_000) + "]".repeat(20_000);
  it.each([
    ["the JSON null", "null", 1002],
    ["a number", "5", 1002],
    ["a JSON text", '"pusher:ping"', 1002],
    ["a list", "[]", 1002],
    ["an object without an event", "{}", 1002],
    ["an event that is not text", '{"event":{"name":"pusher:ping"}}', 1002],
    ["text that is not JSON", "pusher:ping", 1002],
    ["nesting twenty thousand deep", nested, 1002],
    ["text bytes that are not UTF-8", Buffer.from([0x7b, 0xff, 0xfe, 0x7d]), 1007],
    ["a frame over the size limit", `{"event":"pusher:ping","data":"${"x".repeat(70_000)}"}`, 1009],
  ])("closes the socket on %s, and the service still answers", async (_name, frame, code) => {
    const seen = await sendFrame(frame);
    expect(seen.code).toBe(code);
    expect(seen.events[0]).toBe("pusher:connection_established");
    await stillAnswers();
  });

  it.each([
    ["a null subscription", '{"event":"pusher:subscribe","data":null}', "pusher:subscription_error"],
    [
      "a subscription whose data is the text null",
      '{"event":"pusher:subscribe","data":"null"}',
      "pusher:subscription_error",
    ],
    [
      "a channel that is an object",
      '{"event":"pusher:subscribe","data":{"channel":{"a":1},"auth":[]}}',
      "pusher:subscription_error",
    ],
    [
      "a signature that is a number",
      '{"event":"pusher:subscribe","data":{"channel":"private-workspace.1","auth":5}}',
      "pusher:subscription_error",
    ],
    ["an unsubscribe without a channel", '{"event":"pusher:unsubscribe","data":{"channel":null}}', null],
  ])("answers %s without ending the process", async (_name, frame, reply) => {
    const ws = new WebSocket(`wss://localhost:${port}/app/${DEFAULT_APP_KEY}?protocol=7`);
    const events: string[] = [];
    const answered = new Promise<void>((resolve) =>
      ws.on("message", (d) => {
        events.push(JSON.parse(String(d)).event);
        if (events.length === 1) {
          ws.send(frame);
          ws.send('{"event":"pusher:ping","data":{}}');
        }
        if (events.includes("pusher:pong")) resolve();
      }),
    );
    await answered;
    ws.terminate();
    expect(events.slice(1)).toEqual(reply ? [reply, "pusher:pong"] : ["pusher:pong"]);
    await stillAnswers();
  });
});

describe("a hostile upgrade", () => {
  it.each([
    ["a key that does not percent-decode", "/app/%E0%A4%A", "HTTP/1.1 400 Bad Request"],
    ["the target //", "//", "HTTP/1.1 404 Not Found"],
    ["the target *", "*", "HTTP/1.1 404 Not Found"],
    ["an empty key", "/app/?protocol=7", "HTTP/1.1 404 Not Found"],
    ["a query that does not decode", `/app/${DEFAULT_APP_KEY}?protocol=%E0%A4%A`, "HTTP/1.1 101 Switching Protocols"],
    ["an absolute target", `https://elsewhere.test/app/${DEFAULT_APP_KEY}?protocol=7`, "HTTP/1.1 404 Not Found"],
  ])("refuses %s, and the service still answers", async (_name, target, status) => {
    expect(await upgradeTo(target)).toBe(status);
    await stillAnswers();
  });

  it("refuses an upgrade without a WebSocket key, and one the peer abandons half way", async () => {
    expect(
      await upgradeTo(`/app/${DEFAULT_APP_KEY}?protocol=7`, "Upgrade: websocket\r\nConnection: Upgrade\r\n"),
    ).toMatch(/^HTTP\/1\.1 400/);
    await new Promise<void>((resolve) => {
      const socket = tlsConnect({ host: "localhost", port, servername: "localhost" }, () => {
        socket.write(`GET /app/%E0 HTTP/1.1\r\nHost: localhost\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n`);
        socket.destroy();
        resolve();
      });
    });
    await stillAnswers();
  });
});

describe("a hostile REST target", () => {
  it.each([
    ["an id that does not percent-decode", "/api/users/workspaces/%E0%A4%A"],
    ["the target //", "//"],
    ["a lone percent sign", "/api/users/%"],
    ["a control character in the query", "/api/users/workspaces?x=%00"],
  ])("answers %s with a refusal, and the service still answers", async (_name, target) => {
    const status = await upgradeTo(target, "Authorization: Bearer nobody\r\n");
    expect(status).toMatch(/^HTTP\/1\.1 4\d\d /);
    await stillAnswers();
  });
});
