// Many members at once on loopback: each signs in, joins its workspace's channel as the app
// does, then reads the workspace tree and saves one of its requests in turn, with a pause
// between calls as a person makes. The service and this client share the same cores.
import { spawnSync } from "node:child_process";
import { Agent, request } from "node:https";
import { join } from "node:path";
import { createMember } from "../../server/src/data/members.ts";
import { nowIso, openDatabase } from "../../server/src/db/database.ts";
import { type ServiceProcess, benchPusher, startServiceProcess, writeBenchTree } from "./serviceProcess.mts";

export interface LoadShape {
  members: number;
  perWorkspace: number; // members sharing one workspace (and its channel)
  cycles: number; // read-then-save rounds per member, after one that warms up and is not counted
  pauseMs: [number, number]; // the pause before each call, drawn between these
  cpus: string; // the cores the service and this client share
  nodeFlags?: string[]; // for the service's Node
}

interface Member {
  mobile: string;
  workspaceId: number;
  folderId: number;
  requestId: number;
}

// Workspaces of the benchmarks' tree, their members invited and accepted, written straight
// into the database before the service starts.
function seed(file: string, shape: LoadShape): Member[] {
  const db = openDatabase(file);
  const members: Member[] = [];
  db.transaction(() => {
    const invite = db.prepare(
      "INSERT INTO invitations (workspace_id, inviter_id, mobile, status, created_at) VALUES (?, ?, ?, 'accepted', ?)",
    );
    for (let first = 0; first < shape.members; first += shape.perWorkspace) {
      const group = Array.from({ length: Math.min(shape.perWorkspace, shape.members - first) }, (_, i) =>
        createMember(db, `0988${String(first + i).padStart(7, "0")}`, `Member ${first + i}`),
      );
      const owner = group[0];
      const now = nowIso();
      const wsId = Number(
        db
          .prepare("INSERT INTO workspaces (owner_id, name, slug, created_at, updated_at) VALUES (?, ?, ?, ?, ?)")
          .run(owner.id, `Team ${first}`, `team-${first}`, now, now).lastInsertRowid,
      );
      for (const m of group.slice(1)) invite.run(wsId, owner.id, m.mobile, now);
      const places = writeBenchTree(db, wsId);
      group.forEach((m, i) => members.push({ mobile: m.mobile, workspaceId: wsId, ...places[i % places.length] }));
    }
  })();
  db.close();
  return members;
}

// The body is left as bytes: a read's 500 KiB need not be decoded to be timed.
interface Answer {
  status: number;
  body: Buffer;
}

function call(service: ServiceProcess, agent: Agent, method: string, path: string, token: string | null, body?: unknown) {
  return new Promise<Answer>((resolve, reject) => {
    const req = request(
      `${service.baseUrl}${path}`,
      {
        method,
        agent,
        headers: {
          Accept: "application/json",
          "Content-Type": "application/json",
          ...(token ? { Authorization: `Bearer ${token}` } : {}),
        },
      },
      (res) => {
        const chunks: Buffer[] = [];
        res.on("data", (c: Buffer) => chunks.push(c));
        res.on("end", () => resolve({ status: res.statusCode ?? 0, body: Buffer.concat(chunks) }));
        res.on("error", reject);
      },
    );
    req.on("error", reject);
    req.end(body === undefined ? undefined : JSON.stringify(body));
  });
}

const pause = ([low, high]: [number, number]) =>
  new Promise((r) => setTimeout(r, low + Math.random() * (high - low)));

export const percentile = (ms: number[], q: number) => {
  const s = [...ms].sort((a, b) => a - b);
  return s.length === 0 ? NaN : s[Math.min(s.length - 1, Math.floor(q * s.length))];
};

export interface LoadFigures {
  reads: number[];
  saves: number[];
  errors: string[];
  events: number;
}

// Calls are timed once every member is in, as a team already at work: the burst of sign-ins
// and socket handshakes is not what the figures are about.
function gate(count: number) {
  let left = count;
  let open!: () => void;
  const opened = new Promise<void>((resolve) => (open = resolve));
  if (left === 0) open();
  return { opened, arrive: () => --left === 0 && open() };
}

// One member from sign-in to its last save; every failure is counted, none stops the others.
async function runMember(
  service: ServiceProcess,
  m: Member,
  shape: LoadShape,
  figures: LoadFigures,
  everyone: ReturnType<typeof gate>,
) {
  const agent = new Agent({ keepAlive: true, maxSockets: 2 });
  let client: ReturnType<typeof benchPusher> | null = null;
  let arrived = false;
  try {
    const step1 = await call(service, agent, "POST", "/login", null, { mobile: m.mobile, step: 1 });
    if (step1.status !== 200) throw new Error(`sign-in step 1: ${step1.status}`);
    const code = ((await (await fetch(`${service.controlUrl}/codes/${m.mobile}`)).json()) as { code: string }).code;
    const step2 = await call(service, agent, "POST", "/login", null, { mobile: m.mobile, step: 2, code });
    if (step2.status !== 200) throw new Error(`sign-in step 2: ${step2.status}`);
    const token = JSON.parse(step2.body.toString()).data.token as string;
    client = benchPusher(service.port, async (socket_id, channel_name) => {
      const a = await call(service, agent, "POST", "/broadcasting/auth", token, { socket_id, channel_name });
      return { status: a.status, body: a.status === 200 ? JSON.parse(a.body.toString()) : null };
    });
    const channel = client.subscribe(`private-workspace.${m.workspaceId}`);
    await new Promise<void>((resolve, reject) => {
      channel.bind("pusher:subscription_succeeded", () => resolve());
      channel.bind("pusher:subscription_error", () => reject(new Error("subscription refused")));
    });
    channel.bind("request.updated", () => figures.events++);
    arrived = true;
    everyone.arrive();
    await everyone.opened;
    for (let i = 0; i <= shape.cycles; i++) {
      const counted = i > 0;
      await pause(shape.pauseMs);
      let t = performance.now();
      const read = await call(service, agent, "GET", `/workspaces/${m.workspaceId}`, token);
      if (counted) figures.reads.push(performance.now() - t);
      if (read.status !== 200) figures.errors.push(`read: ${read.status}`);
      await pause(shape.pauseMs);
      t = performance.now();
      const saved = await call(service, agent, "PATCH", `/folder/${m.folderId}/requests/${m.requestId}`, token, {
        name: `Saved ${i}`,
        url: `https://api.test/saved/${i}`,
      });
      if (counted) figures.saves.push(performance.now() - t);
      if (saved.status !== 200) figures.errors.push(`save: ${saved.status}`);
    }
  } catch (e) {
    figures.errors.push(String(e));
  } finally {
    if (!arrived) everyone.arrive();
    client?.disconnect();
    agent.destroy();
  }
}

export async function memberLoad(work: string, shape: LoadShape): Promise<LoadFigures> {
  const members = seed(join(work, "quvo.sqlite3"), shape);
  // The client shares the service's cores, as one machine running both would.
  spawnSync("taskset", ["-a", "-cp", shape.cpus, String(process.pid)], { stdio: "ignore" });
  const service = await startServiceProcess(work, { cpus: shape.cpus, nodeFlags: shape.nodeFlags });
  const figures: LoadFigures = { reads: [], saves: [], errors: [], events: 0 };
  try {
    const everyone = gate(members.length);
    await Promise.all(members.map((m) => runMember(service, m, shape, figures, everyone)));
  } finally {
    service.child.kill("SIGTERM");
    await new Promise((r) => service.child.once("exit", r));
  }
  return figures;
}
