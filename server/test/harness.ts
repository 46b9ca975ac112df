import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { type RunningService, type ServiceOptions, startService } from "../src/service.ts";

export interface TestService extends RunningService {
  dataDir: string;
  stop(): Promise<void>;
}

// A service on a free port with a throwaway database, the run's shared authority and the
// control interface; sign-in limits are loose unless a test asks otherwise.
export async function startTestService(options: Partial<ServiceOptions> = {}): Promise<TestService> {
  const dataDir = mkdtempSync(join(tmpdir(), "quvo-service-test-"));
  const service = await startService({
    dataDir,
    tlsDir: process.env.QUVO_TEST_TLS_DIR,
    dbFile: ":memory:",
    port: 0,
    controlPort: 0,
    seed: false,
    appSecret: "test-secret",
    codePolicy: { resendAfterMs: 0, perHour: 1000 },
    ...options,
  });
  return {
    ...service,
    dataDir,
    stop: async () => {
      await service.close();
      rmSync(dataDir, { recursive: true, force: true });
    },
  };
}

export interface Answer {
  status: number;
  body: any;
  headers: Headers;
  /** The answer as it came, for what a JSON reader would change. */
  text: string;
}

export async function call(
  service: RunningService,
  method: string,
  path: string,
  options: { token?: string | null; body?: unknown; raw?: string; headers?: Record<string, string> } = {},
): Promise<Answer> {
  const headers: Record<string, string> = {
    Accept: "application/json",
    "Content-Type": "application/json",
    ...options.headers,
  };
  if (options.token) headers.Authorization = `Bearer ${options.token}`;
  const body = options.raw ?? (options.body === undefined ? undefined : JSON.stringify(options.body));
  const url =
    path.startsWith("/broadcasting") || path.startsWith("http")
      ? path.startsWith("http")
        ? path
        : `${service.origin}${path}`
      : `${service.baseUrl}${path}`;
  const res = await fetch(url, { method, headers, body });
  const text = await res.text();
  let parsed: unknown = text;
  try {
    parsed = JSON.parse(text);
  } catch {
    /* not JSON */
  }
  return { status: res.status, body: parsed, headers: res.headers, text };
}

export async function control(service: RunningService, method: string, path: string, body?: unknown): Promise<any> {
  const res = await fetch(`${service.controlUrl}${path}`, {
    method,
    headers: body === undefined ? {} : { "Content-Type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  return { status: res.status, ...(await res.json()) };
}

let nextMobile = 9350000000;
export const freshMobile = () => `0${nextMobile++}`;

export async function signIn(
  service: RunningService,
  mobile = freshMobile(),
): Promise<{ token: string; mobile: string; id: number }> {
  const first = await call(service, "POST", "/login", { body: { mobile, step: 1 } });
  if (first.status !== 200) throw new Error(`code request failed: ${JSON.stringify(first.body)}`);
  const { code } = await control(service, "GET", `/codes/${mobile}`);
  const second = await call(service, "POST", "/login", { body: { mobile, step: 2, code } });
  if (second.status !== 200) throw new Error(`sign-in failed: ${JSON.stringify(second.body)}`);
  return { token: second.body.data.token, mobile, id: second.body.data.user.id };
}

export async function journalSince(service: RunningService, seq: number) {
  return (await control(service, "GET", `/journal?since=${seq}`)).entries as any[];
}

export async function lastSeq(service: RunningService): Promise<number> {
  const entries = (await control(service, "GET", "/journal")).entries as { seq: number }[];
  return entries.length ? entries[entries.length - 1].seq : 0;
}

export const broadcastsSince = async (service: RunningService, seq: number) =>
  (await journalSince(service, seq)).filter((e) => e.kind === "broadcast");
