// What the service's benchmarks share: a work folder whose local authority Node trusts, the
// service in its own process, as `make run` starts it, a workspace tree and a realtime client.
import { type ChildProcess, spawn, spawnSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { insertExample, insertFolder, insertProject, insertRequest } from "../../server/src/data/writes.ts";
import type { Db } from "../../server/src/db/database.ts";
import { DEFAULT_APP_KEY } from "../../server/src/service.ts";
import { ensureLocalTls } from "../../server/src/tls/local-ca.ts";
import { writeRows } from "../../server/src/transfer/rows.ts";

const require = createRequire(new URL("../../server/package.json", import.meta.url));
const Pusher = require("pusher-js") as typeof import("pusher-js").default;

// Node trusts an extra authority only from its start: the first call runs the benchmark again
// with it and exits with its status; in that run, it gives the work folder.
export function trustedWorkDir(benchmark: string, prefix: string): string {
  if (process.env.QUVO_BENCH_WORK) return process.env.QUVO_BENCH_WORK;
  const work = mkdtempSync(join(tmpdir(), prefix));
  const tls = ensureLocalTls(join(work, "tls"));
  const run = spawnSync(process.execPath, [...process.execArgv, fileURLToPath(benchmark)], {
    stdio: "inherit", env: { ...process.env, QUVO_BENCH_WORK: work, NODE_EXTRA_CA_CERTS: tls.caFile },
  });
  rmSync(work, { recursive: true, force: true });
  process.exit(run.status ?? 1);
}

export interface ServiceProcess {
  child: ChildProcess;
  baseUrl: string;
  controlUrl: string;
  port: number;
}

// `cpus` pins the service to those cores (a taskset list, "0,1"); `nodeFlags` go to its Node
// (a profiler's, for one).
export function startServiceProcess(work: string, { cpus = "", nodeFlags = [] as string[] } = {}): Promise<ServiceProcess> {
  const serverDir = fileURLToPath(new URL("../../server/", import.meta.url));
  const node = [process.execPath, ...nodeFlags, "--import", "tsx", "src/main.ts", "--mode", "test", "--port", "0", "--control-port", "0", "--data-dir", work];
  const [command, ...args] = cpus ? ["taskset", "-c", cpus, ...node] : node;
  const child = spawn(command, args, { cwd: serverDir, stdio: ["ignore", "pipe", "inherit"] });
  return new Promise((resolve, reject) => {
    let out = "";
    child.on("exit", (code) => reject(new Error(`the service exited (${code})`)));
    child.stdout!.on("data", (d) => {
      out += d;
      const base = /listening on (https:\/\/localhost:(\d+)\/api\/users)/.exec(out);
      const ctl = /control interface on (http:\S+)/.exec(out);
      if (base && ctl) resolve({ child, baseUrl: base[1], port: Number(base[2]), controlUrl: ctl[1] });
    });
  });
}

// 2 projects x 5 folders x 5 sub-folders x 10 requests, one example each, written straight into
// the database; gives each request with its folder, in order.
export function writeBenchTree(db: Db, wsId: number): { folderId: number; requestId: number }[] {
  const places: { folderId: number; requestId: number }[] = [];
  for (let p = 0; p < 2; p++) {
    const project = insertProject(db, wsId, `Project ${p}`);
    for (let f = 0; f < 5; f++) {
      const folder = insertFolder(db, project, null, `Folder ${f}`);
      for (let s = 0; s < 5; s++) {
        const sub = insertFolder(db, project, folder, `Sub ${s}`);
        for (let r = 0; r < 10; r++) {
          const id = insertRequest(db, sub, {
            name: `Request ${r}`, method: "POST", url: `https://api.test/p${p}/f${f}/s${s}/r${r}?page={{page}}`,
            params: writeRows([{ key: "page", value: "{{page}}", disabled: false }]),
            headers: writeRows([{ key: "Accept", value: "application/json", disabled: false }, { key: "X-Trace", value: "1", disabled: true }]),
            body_type: "json", body: JSON.stringify({ name: "item", tags: ["a", "b"], price: 12.5 }, null, 2),
            auth_type: "bearer_token", auth: JSON.stringify({ token: "{{token}}" }), auth_send: "header",
          });
          insertExample(db, id, { name: "200 OK", method: "POST", url: "https://api.test", response: JSON.stringify({ status: 200, body: '{"ok":true}' }), response_info: JSON.stringify({ status: 200, message: "OK" }) });
          places.push({ folderId: sub, requestId: id });
        }
      }
    }
  }
  return places;
}

// A pusher-js client of the service, its channels signed through `authorize` (the service's
// channel authorisation call, answered with its status and body).
export function benchPusher(port: number, authorize: (socketId: string, channelName: string) => Promise<{ status: number; body: unknown }>) {
  return new Pusher(DEFAULT_APP_KEY, {
    cluster: "local", wsHost: "localhost", wsPort: port, wssPort: port, forceTLS: true, enabledTransports: ["ws"],
    channelAuthorization: {
      endpoint: "", transport: "ajax",
      customHandler: async ({ socketId, channelName }: { socketId: string; channelName: string }, callback: (e: Error | null, a: any) => void) => {
        const answer = await authorize(socketId, channelName);
        callback(answer.status === 200 ? null : new Error(`auth ${answer.status}`), answer.body);
      },
    },
  });
}
