import { type ChildProcess, spawn } from "node:child_process";
import { request } from "node:https";
import { cpSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import WebSocket from "ws";
import { DEFAULT_APP_KEY } from "../src/service.ts";

export interface ServiceProcess {
  port: number;
  controlUrl: string;
  /** How the process ended, or null while it runs. */
  exited(): string | null;
  stop(): void;
}

// The service as `make run` starts it, in its own process and test mode, with the run's shared
// authority; `env` adds to the environment (the limits, for instance).
export async function startServiceProcess(env: Record<string, string> = {}): Promise<ServiceProcess> {
  const dataDir = mkdtempSync(join(tmpdir(), "quvo-process-test-"));
  cpSync(process.env.QUVO_TEST_TLS_DIR as string, join(dataDir, "tls"), { recursive: true });
  const child: ChildProcess = spawn(
    join("node_modules", ".bin", "tsx"),
    ["src/main.ts", "--mode", "test", "--port", "0", "--control-port", "0", "--data-dir", dataDir],
    { stdio: ["ignore", "pipe", "pipe"], env: { ...process.env, ...env } },
  );
  let exited: string | null = null;
  child.on("exit", (code, signal) => {
    exited = `exited with ${code ?? signal}`;
  });
  let out = "";
  let err = "";
  child.stderr!.on("data", (chunk) => (err += chunk));
  const { port, controlUrl } = await new Promise<{ port: number; controlUrl: string }>((resolve, reject) => {
    child.stdout!.on("data", (chunk) => {
      out += chunk;
      const listening = /realtime wss:\/\/localhost:(\d+)\//.exec(out);
      const controlled = /control interface on (\S+)/.exec(out);
      if (listening && controlled) resolve({ port: Number(listening[1]), controlUrl: controlled[1] });
    });
    child.on("exit", () => reject(new Error(`service did not start: ${out}${err}`)));
  });
  return {
    port,
    controlUrl,
    exited: () => exited,
    stop: () => {
      child.kill();
      rmSync(dataDir, { recursive: true, force: true });
    },
  };
}

export const realtimeUrl = (port: number) => `wss://localhost:${port}/app/${DEFAULT_APP_KEY}?protocol=7`;

/** A realtime socket from that loopback address once the service has greeted it, with every event it got so far. */
export function openRealtime(port: number, from = "127.0.0.1"): Promise<{ ws: WebSocket; events: string[] }> {
  const ws = new WebSocket(realtimeUrl(port), { localAddress: from });
  const events: string[] = [];
  return new Promise((resolve, reject) => {
    ws.on("message", (d) => {
      events.push(JSON.parse(String(d)).event);
      if (events.length === 1) resolve({ ws, events });
    });
    ws.on("error", reject);
    ws.on("close", (code) => reject(new Error(`closed with ${code} before the greeting`)));
  });
}

/** The status with which the service turns a realtime socket from that address away (0: it took it). */
export function realtimeRefusal(port: number, from = "127.0.0.1"): Promise<number> {
  const ws = new WebSocket(realtimeUrl(port), { localAddress: from });
  return new Promise((resolve) => {
    ws.on("unexpected-response", (_request, response) => {
      resolve(response.statusCode ?? -1);
      ws.terminate();
    });
    ws.on("error", () => {});
    ws.on("open", () => {
      resolve(0);
      ws.terminate();
    });
  });
}

/** A JSON call to the REST base from a loopback address of the test's choosing. */
export function postFrom(
  port: number,
  from: string,
  path: string,
  body: unknown,
  token?: string,
): Promise<{ status: number; body: any }> {
  return new Promise((resolve, reject) => {
    const headers: Record<string, string> = { "Content-Type": "application/json", Accept: "application/json" };
    if (token) headers.Authorization = `Bearer ${token}`;
    const req = request(
      { host: "localhost", port, path: `/api/users${path}`, method: "POST", headers, localAddress: from },
      (res) => {
        let text = "";
        res.on("data", (chunk) => (text += chunk));
        res.on("end", () => resolve({ status: res.statusCode ?? 0, body: JSON.parse(text) }));
      },
    );
    req.on("error", reject);
    req.end(JSON.stringify(body));
  });
}
