// The local service's figures: sequential authorised reads of a 500-request workspace tree,
// the time from a REST change to its event at a subscribed pusher-js client, and reads and
// saves of 50 and 200 members at once.
// Run from the repository root: tools/run-benchmarks.sh (or `make bench`).
import { rmSync } from "node:fs";
import { Agent, request } from "node:https";
import { join } from "node:path";
import { createMember } from "../../server/src/data/members.ts";
import { nowIso, openDatabase } from "../../server/src/db/database.ts";
import { memberLoad, percentile } from "./memberLoad.mts";
import { benchPusher, startServiceProcess, trustedWorkDir, writeBenchTree } from "./serviceProcess.mts";

const work = trustedWorkDir(import.meta.url, "quvo-bench-service-");

// The tree is written straight into the service's database before the service starts:
// 2 projects x 5 folders x 5 sub-folders x 10 requests, one example each.
const mobile = "09990000000";
const db = openDatabase(join(work, "quvo.sqlite3"));
let wsId = 0;
let firstRequest = 0;
let firstFolder = 0;
db.transaction(() => {
  const member = createMember(db, mobile, "Bench");
  wsId = Number(db.prepare("INSERT INTO workspaces (owner_id, name, slug, created_at, updated_at) VALUES (?, 'Bench', 'bench', ?, ?)").run(member.id, nowIso(), nowIso()).lastInsertRowid);
  const places = writeBenchTree(db, wsId);
  firstRequest = places[0].requestId;
  firstFolder = places[0].folderId;
})();
db.close();

// The service in its own process, as `make run` starts it.
const { child, baseUrl, controlUrl, port } = await startServiceProcess(work);
const agent = new Agent({ keepAlive: true, maxSockets: 1 });

// Answers arrive whole; `decode` also parses the JSON (the client's share of a read).
function send(method: string, path: string, token: string | null, body?: unknown, decode = true): Promise<{ status: number; body: any }> {
  return new Promise((resolve, reject) => {
    const data = body === undefined ? undefined : JSON.stringify(body);
    const req = request(`${baseUrl}${path}`, {
      method, agent,
      headers: { Accept: "application/json", "Content-Type": "application/json", ...(token ? { Authorization: `Bearer ${token}` } : {}) },
    }, (res) => {
      const chunks: Buffer[] = [];
      res.on("data", (c) => chunks.push(c));
      res.on("end", () => resolve({ status: res.statusCode ?? 0, body: decode ? JSON.parse(Buffer.concat(chunks).toString() || "null") : chunks.reduce((n, c) => n + c.length, 0) }));
    });
    req.on("error", reject);
    req.end(data);
  });
}

const stats = (ms: number[]) => {
  const s = [...ms].sort((a, b) => a - b);
  const at = (q: number) => s[Math.min(s.length - 1, Math.floor(q * s.length))];
  return `median ${at(0.5).toFixed(2)} ms, p95 ${at(0.95).toFixed(2)} ms, worst ${s[s.length - 1].toFixed(2)} ms`;
};

await send("POST", "/login", null, { mobile, step: 1 });
const code = ((await (await fetch(`${controlUrl}/codes/${mobile}`)).json()) as { code: string }).code;
const token = (await send("POST", "/login", null, { mobile, step: 2, code })).body.data.token as string;

for (let i = 0; i < 50; i++) await send("GET", `/workspaces/${wsId}`, token); // warm-up
for (const decode of [false, true]) {
  const reads: number[] = [];
  let bytes = 0;
  for (let i = 0; i < 1000; i++) {
    const t = performance.now();
    const answer = await send("GET", `/workspaces/${wsId}`, token, undefined, decode);
    reads.push(performance.now() - t);
    if (answer.status !== 200) throw new Error(`read failed: ${answer.status}`);
    bytes = decode ? JSON.stringify(answer.body).length : answer.body;
  }
  const what = decode ? "answer received and decoded" : "answer received";
  console.log(`service_tree_read (500 requests, ${(bytes / 1024).toFixed(0)} KiB), 1000 sequential authorised reads, ${what}: ${stats(reads)}`);
}

// A read right after a change builds the tree again (a change drops its workspace's kept answer).
const fresh: number[] = [];
for (let i = 0; i < 100; i++) {
  await send("PATCH", `/folder/${firstFolder}/requests/${firstRequest}`, token, { name: `Read after ${i}` });
  const t = performance.now();
  await send("GET", `/workspaces/${wsId}`, token, undefined, false);
  fresh.push(performance.now() - t);
}
console.log(`service_tree_read_after_change (500 requests), 100 reads each after a change, answer received: ${stats(fresh)}`);

const client = benchPusher(port, (socket_id, channel_name) => send("POST", "/broadcasting/auth", token, { socket_id, channel_name }));
const channel = client.subscribe(`private-workspace.${wsId}`);
await new Promise<void>((resolve) => channel.bind("pusher:subscription_succeeded", () => resolve()));
const delivery: number[] = [];
for (let i = 0; i < 220; i++) {
  const name = `Renamed ${i}`;
  const arrived = new Promise<number>((resolve) => {
    const handler = (payload: any) => {
      if (payload.request?.name !== name) return;
      channel.unbind("request.updated", handler);
      resolve(performance.now());
    };
    channel.bind("request.updated", handler);
  });
  const t = performance.now();
  await send("PATCH", `/folder/${firstFolder}/requests/${firstRequest}`, token, { name });
  const at = await arrived;
  if (i >= 20) delivery.push(at - t); // the first 20 warm up
}
console.log(`service_event_delivery, REST change to pusher-js event, 200 changes: ${stats(delivery)}`);

client.disconnect();
agent.destroy();
child.kill("SIGTERM");
await new Promise((r) => child.once("exit", r));

// Members at once, each in a workspace of 10 with its channel, a call every 0.5 to 1.5 s. The
// service and the client share two cores (QUVO_BENCH_CPUS, a taskset list, names them).
const targets = { 50: { read: 60, save: Infinity }, 200: { read: 250, save: 400 } } as const;
for (const members of [50, 200] as const) {
  for (const f of ["quvo.sqlite3", "quvo.sqlite3-wal", "quvo.sqlite3-shm"]) rmSync(join(work, f), { force: true });
  const figures = await memberLoad(work, {
    members,
    perWorkspace: 10,
    cycles: 10,
    pauseMs: [500, 1500],
    cpus: process.env.QUVO_BENCH_CPUS || "0,1",
  });
  const ms = (v: number) => `${v.toFixed(0)} ms`;
  const target = (v: number) => (Number.isFinite(v) ? ` (target ${ms(v)})` : "");
  const { read, save } = targets[members];
  console.log(
    `service_members_${members}, ${figures.reads.length} reads and ${figures.saves.length} saves, ${figures.events} events heard, ${figures.errors.length} errors:` +
      ` reads p50 ${ms(percentile(figures.reads, 0.5))}, p99 ${ms(percentile(figures.reads, 0.99))}${target(read)};` +
      ` saves p50 ${ms(percentile(figures.saves, 0.5))}, p99 ${ms(percentile(figures.saves, 0.99))}${target(save)}`,
  );
  for (const e of new Set(figures.errors)) console.log(`  error: ${e}`);
}
