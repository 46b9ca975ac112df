// What the service's benchmarks share: a work folder whose local authority Node trusts, and
// the service in its own process, as `make run` starts it.
import { type ChildProcess, spawn, spawnSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { ensureLocalTls } from "../../server/src/tls/local-ca.ts";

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

export function startServiceProcess(work: string): Promise<ServiceProcess> {
  const serverDir = fileURLToPath(new URL("../../server/", import.meta.url));
  const child = spawn(process.execPath, ["--import", "tsx", "src/main.ts", "--mode", "test", "--port", "0", "--control-port", "0", "--data-dir", work], {
    cwd: serverDir, stdio: ["ignore", "pipe", "inherit"],
  });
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
