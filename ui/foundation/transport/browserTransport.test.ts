// @vitest-environment node
import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { describeSendError } from "./describeSendError";
import { sendViaTransport } from "./sendViaTransport";

let server: Server;
let origin = "";
const seen: { method?: string; body: string; header?: string }[] = [];

beforeAll(async () => {
  server = createServer((req, res) => {
    let body = "";
    req.on("data", (chunk: Buffer) => (body += chunk.toString()));
    req.on("end", () => {
      seen.push({ method: req.method, body, header: req.headers["x-probe"] as string | undefined });
      if (req.url === "/slow") return void setTimeout(() => res.end("late"), 2000);
      if (req.url === "/json") {
        res.writeHead(500, "Broken", { "content-type": "application/json", "set-cookie": ["a=1", "b=2"] });
        return void res.end('{"big": 12345678901234567890}');
      }
      res.writeHead(200, { "x-note": "é" });
      res.end("héllo");
    });
  });
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  origin = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
});

afterAll(() => {
  server.closeAllConnections();
  return new Promise<void>((resolve) => server.close(() => resolve()));
});

test("every status is an answer, the body raw, headers joined, size in UTF-8 bytes", async () => {
  const failed = await sendViaTransport({
    method: "POST",
    url: `${origin}/json`,
    headers: { "x-probe": "1" },
    body: "ping",
  });
  expect(failed).toMatchObject({
    status: 500,
    statusText: "Broken",
    ok: false,
    body: '{"big": 12345678901234567890}',
    contentType: "application/json",
  });
  expect(failed.headers["set-cookie"]).toBe("a=1, b=2");
  expect(seen.at(-1)).toEqual({ method: "POST", body: "ping", header: "1" });

  const plain = await sendViaTransport({ method: "GET", url: `${origin}/`, headers: {}, body: "" });
  expect(plain).toMatchObject({ status: 200, ok: true, body: "héllo", sizeBytes: 6, contentType: "text/plain" });
  expect(plain.timeMs).toBeGreaterThan(0);
});

test("an abort while the request runs fails with the abort error, not the client's own", async () => {
  const controller = new AbortController();
  const sent = sendViaTransport({ method: "GET", url: `${origin}/slow`, headers: {}, body: "" }, controller.signal);
  setTimeout(() => controller.abort(), 50);
  await expect(sent).rejects.toMatchObject({ name: "AbortError", message: "The operation was aborted." });
});

test("a refused connection is described with the client's code and message", async () => {
  const closed = createServer();
  await new Promise<void>((resolve) => closed.listen(0, "127.0.0.1", resolve));
  const port = (closed.address() as AddressInfo).port;
  await new Promise<void>((resolve) => closed.close(() => resolve()));
  const error = await sendViaTransport({
    method: "GET",
    url: `http://127.0.0.1:${port}/`,
    headers: {},
    body: "",
  }).catch((e: unknown) => e);
  expect(describeSendError(error)).toMatch(/^Code: ECONNREFUSED\n.*ECONNREFUSED/);
});
