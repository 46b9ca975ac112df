import { type Socket, connect as tcpConnect } from "node:net";
import { type TLSSocket, connect as tlsConnect } from "node:tls";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { type ServiceProcess, openRealtime, startServiceProcess } from "./service-process.ts";

// Small limits, so that each slow peer is let go soon; the program's own calls and realtime
// socket must go on regardless.
const limits = {
  QUVO_SERVICE_LIMIT_HANDSHAKE_MS: "2000",
  QUVO_SERVICE_LIMIT_HEADERS_MS: "2000",
  QUVO_SERVICE_LIMIT_REQUEST_MS: "4000",
  QUVO_SERVICE_LIMIT_IDLE_MS: "2000",
};

let service: ServiceProcess;
beforeAll(async () => {
  service = await startServiceProcess(limits);
}, 30_000);
afterAll(() => service?.stop());

interface Ending {
  answer: string; // what the service sent before it closed
}

// Runs a peer until the service closes on it; a peer the service keeps runs into the test's timeout.
function untilClosed(socket: Socket | TLSSocket, drive: (socket: Socket | TLSSocket) => () => void): Promise<Ending> {
  return new Promise((resolve) => {
    let answer = "";
    let stopDriving = () => {};
    socket.on("data", (chunk) => (answer += chunk));
    socket.on("error", () => {});
    socket.on("close", () => {
      stopDriving();
      resolve({ answer });
    });
    stopDriving = drive(socket);
  });
}

const tls = (onReady: (s: TLSSocket) => () => void) => {
  const socket = tlsConnect({ host: "localhost", port: service.port, servername: "localhost" });
  let stop = () => {};
  socket.once("secureConnect", () => (stop = onReady(socket)));
  return untilClosed(socket, () => () => stop());
};

// Writes the bytes one at a time, `every` milliseconds apart, for as long as the socket lasts.
function trickle(socket: Socket, bytes: string, every: number): () => void {
  let at = 0;
  const timer = setInterval(() => {
    if (at < bytes.length && socket.writable) socket.write(bytes[at++]);
  }, every);
  return () => clearInterval(timer);
}

const trickleBody = () =>
  tls((s) => {
    s.write(head("Content-Type: application/json\r\nContent-Length: 1048576\r\n"));
    return trickle(s, "x".repeat(1_048_576), 100);
  });

const head = (extra = "") => `POST /api/users/login HTTP/1.1\r\nHost: localhost\r\n${extra}\r\n`;

describe("slow peers", () => {
  // The peers are independent of each other, so they wait out their limits side by side.
  it.concurrent.for<[string, () => Promise<Ending>, RegExp]>([
    [
      "a peer that opens TCP and never starts TLS",
      () => untilClosed(tcpConnect({ host: "127.0.0.1", port: service.port }), () => () => {}),
      /^$/,
    ],
    ["a peer that finishes TLS and sends nothing", () => tls(() => () => {}), /^(HTTP\/1\.1 408|$)/],
    ["a peer that trickles its headers", () => tls((s) => trickle(s, head(), 200)), /^(HTTP\/1\.1 408|$)/],
    ["a peer that trickles a 1 MB body", trickleBody, /^(HTTP\/1\.1 408|$)/],
    [
      "a kept-alive connection that stays idle after its call",
      () =>
        tls((s) => {
          s.write("GET /api/users/ HTTP/1.1\r\nHost: localhost\r\nConnection: keep-alive\r\n\r\n");
          return () => {};
        }),
      /^HTTP\/1\.1 200 /,
    ],
  ])("lets go of %s", async ([, peer, answer], { expect }) => {
    const ending = await peer();
    expect(ending.answer).toMatch(answer);
  });

  it("keeps the program's own realtime socket and calls working past every limit", async () => {
    const { ws, events } = await openRealtime(service.port);
    // Each slow peer lasts at least its limit, so one after the other the socket outlives them all.
    await tls(() => () => {});
    await trickleBody();
    const pong = new Promise<string>((resolve) => ws.once("message", (d) => resolve(JSON.parse(String(d)).event)));
    ws.send(JSON.stringify({ event: "pusher:ping", data: {} }));
    expect(await pong).toBe("pusher:pong");
    expect(events).toEqual(["pusher:connection_established", "pusher:pong"]);
    ws.close();
    const answer = await fetch(`https://localhost:${service.port}/api/users/`);
    expect(answer.status).toBe(200);
    expect(service.exited()).toBeNull();
  });
});
