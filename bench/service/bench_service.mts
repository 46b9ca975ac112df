// The local service's figures: sequential authorised reads of a 500-request workspace tree,
// and the time from a REST change to its event at a subscribed pusher-js client.
// Run from the repository root: tools/run-benchmarks.sh (or `make bench`).
import { Agent, request } from "node:https";
import { createRequire } from "node:module";
import { join } from "node:path";
import { createMember } from "../../server/src/data/members.ts";
import { insertExample, insertFolder, insertProject, insertRequest } from "../../server/src/data/writes.ts";
import { nowIso, openDatabase } from "../../server/src/db/database.ts";
import { DEFAULT_APP_KEY } from "../../server/src/service.ts";
import { startServiceProcess, trustedWorkDir } from "./serviceProcess.mts";
import { writeRows } from "../../server/src/transfer/rows.ts";

const work = trustedWorkDir(import.meta.url, "quvo-bench-service-");

const require = createRequire(new URL("../../server/package.json", import.meta.url));
const Pusher = require("pusher-js") as typeof import("pusher-js").default;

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
          firstRequest ||= id;
          firstFolder ||= sub;
        }
      }
    }
  }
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

// A read right after a change builds the tree afresh (the kept answer is dropped by every change).
const fresh: number[] = [];
for (let i = 0; i < 100; i++) {
  await send("PATCH", `/folder/${firstFolder}/requests/${firstRequest}`, token, { name: `Read after ${i}` });
  const t = performance.now();
  await send("GET", `/workspaces/${wsId}`, token, undefined, false);
  fresh.push(performance.now() - t);
}
console.log(`service_tree_read_after_change (500 requests), 100 reads each after a change, answer received: ${stats(fresh)}`);

const client = new Pusher(DEFAULT_APP_KEY, {
  cluster: "local", wsHost: "localhost", wsPort: port, wssPort: port, forceTLS: true, enabledTransports: ["ws"],
  channelAuthorization: {
    endpoint: "", transport: "ajax",
    customHandler: async ({ socketId, channelName }: { socketId: string; channelName: string }, callback: (e: Error | null, a: any) => void) => {
      const answer = await send("POST", "/broadcasting/auth", token, { socket_id: socketId, channel_name: channelName });
      callback(answer.status === 200 ? null : new Error(`auth ${answer.status}`), answer.body);
    },
  },
});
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
