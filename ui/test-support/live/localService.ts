// Starts the local service in test mode on free loopback ports for a test file, and ends it
// after, on failure too.
import { spawn, type ChildProcess } from "node:child_process";
import { Agent } from "node:https";
import axios from "axios";
import { secretStore } from "../../foundation";
import { MemberSession, ServiceApiClient } from "../../service";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

const serverDir = resolve(__dirname, "../../../server");

function freePort(): Promise<number> {
  return new Promise((done, fail) => {
    const probe = createServer();
    probe.once("error", fail);
    probe.listen(0, "127.0.0.1", () => {
      const { port } = probe.address() as { port: number };
      probe.close(() => done(port));
    });
  });
}

export interface LocalService {
  baseUrl: string;
  ca: string;
  control(method: string, path: string, body?: unknown): Promise<Record<string, unknown>>;
  stop(): Promise<void>;
}

/** `releases`: the release list the service then serves (none when left out). */
export async function startLocalService(options: { releases?: unknown[] } = {}): Promise<LocalService> {
  const dataDir = mkdtempSync(join(tmpdir(), "quvo-ui-service-"));
  const [port, controlPort] = [await freePort(), await freePort()];
  const releasesFile = join(dataDir, "releases.json");
  if (options.releases) writeFileSync(releasesFile, JSON.stringify(options.releases));
  const child: ChildProcess = spawn(
    process.execPath,
    [
      ...[
        "--import",
        "tsx",
        "src/main.ts",
        "--mode",
        "test",
        "--port",
        String(port),
        "--control-port",
        String(controlPort),
        "--data-dir",
        dataDir,
      ],
      ...(options.releases ? ["--releases-file", releasesFile] : []),
    ],
    { cwd: serverDir, stdio: "ignore" },
  );
  const controlUrl = `http://127.0.0.1:${controlPort}`;
  const stop = async () => {
    if (child.exitCode === null) {
      const exited = new Promise((done) => child.once("exit", done));
      child.kill("SIGTERM");
      await exited;
    }
    rmSync(dataDir, { recursive: true, force: true });
  };
  try {
    for (let tries = 0; ; tries++) {
      if (child.exitCode !== null) throw new Error("the local service exited at start");
      try {
        if ((await fetch(`${controlUrl}/health`)).ok) break;
      } catch {
        if (tries > 200) throw new Error("the local service did not answer");
      }
      await new Promise((done) => setTimeout(done, 100));
    }
  } catch (error) {
    await stop();
    throw error;
  }
  const control = async (method: string, path: string, body?: unknown) => {
    const res = await fetch(`${controlUrl}${path}`, {
      method,
      headers: body === undefined ? {} : { "Content-Type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    return (await res.json()) as Record<string, unknown>;
  };
  return {
    baseUrl: `https://localhost:${port}/api/users`,
    ca: readFileSync(join(dataDir, "tls", "ca.pem"), "utf8"),
    control,
    stop,
  };
}

/** Points the service client at the service and signs a member in with a real code; the token is stored and given back. */
export async function signInMember(service: LocalService, mobile: string): Promise<string> {
  ServiceApiClient.defaults.baseURL = service.baseUrl;
  ServiceApiClient.defaults.adapter = "http";
  ServiceApiClient.defaults.httpsAgent = new Agent({ ca: service.ca });
  // Signed in before the client's first call, which reads the stored token once.
  const login = axios.create({
    baseURL: service.baseUrl,
    adapter: "http",
    httpsAgent: ServiceApiClient.defaults.httpsAgent,
  });
  await login.post("/login", { mobile, step: 1 });
  const { code } = await service.control("GET", `/codes/${mobile}`);
  const { data } = await login.post("/login", { mobile, step: 2, code });
  const { token } = (data as { data: { token: string } }).data;
  await secretStore.set(MemberSession.tokenSecret, token);
  return token;
}
