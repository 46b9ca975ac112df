// How long another member's call waits while the largest import the service takes is under
// way: sequential reads of a small workspace from a second member, beside the import.
// Run from the repository root: tools/run-benchmarks.sh (or `make bench`).
import { Agent, request } from "node:https";
import { MAX_IMPORT_ENTRIES, MAX_IMPORT_VALUES, MAX_VALUES_PER_ENTRY } from "../../server/src/limits.ts";
import { startServiceProcess, trustedWorkDir } from "./serviceProcess.mts";

const work = trustedWorkDir(import.meta.url, "quvo-bench-import-");

const { child, baseUrl, controlUrl } = await startServiceProcess(work);

// One connection per member, so the reads never queue behind the import on the client side.
const agents = [new Agent({ keepAlive: true, maxSockets: 1 }), new Agent({ keepAlive: true, maxSockets: 1 })];
function send(who: number, method: string, path: string, token: string | null, data?: string): Promise<{ status: number; body: any }> {
  return new Promise((resolve, reject) => {
    const req = request(`${baseUrl}${path}`, {
      method, agent: agents[who],
      headers: { Accept: "application/json", "Content-Type": "application/json", ...(token ? { Authorization: `Bearer ${token}` } : {}) },
    }, (res) => {
      const chunks: Buffer[] = [];
      res.on("data", (c) => chunks.push(c));
      res.on("end", () => resolve({ status: res.statusCode ?? 0, body: JSON.parse(Buffer.concat(chunks).toString() || "null") }));
    });
    req.on("error", reject);
    req.end(data);
  });
}
async function signIn(who: number, mobile: string): Promise<string> {
  await send(who, "POST", "/login", null, JSON.stringify({ mobile, step: 1 }));
  const code = ((await (await fetch(`${controlUrl}/codes/${mobile}`)).json()) as { code: string }).code;
  return (await send(who, "POST", "/login", null, JSON.stringify({ mobile, step: 2, code }))).body.data.token;
}

const importer = await signIn(0, "09990000001");
const reader = await signIn(1, "09990000002");
const importWs = (await send(0, "POST", "/workspaces", importer, JSON.stringify({ name: "Imports" }))).body.data.id;
const readWs = (await send(1, "POST", "/workspaces", reader, JSON.stringify({ name: "Reads" }))).body.data.id;

// The largest collections taken: as many entries as allowed (folders of 100 requests), each
// request with a raw body, so the document comes near the body limit; and requests as wide as
// allowed (a header list is the costliest value to read), as many as the values limit holds.
function collection(folders: number, perFolder: number, headers: number, bodyBytes: number): string {
  const raw = "x".repeat(bodyBytes);
  return JSON.stringify({
    info: { name: "Largest" },
    item: Array.from({ length: folders }, (_, f) => ({
      name: `Folder ${f}`,
      item: Array.from({ length: perFolder }, (_, r) => ({
        name: `Request ${f}.${r}`,
        request: {
          method: "POST", url: `https://api.test/${f}/${r}?page={{page}}`,
          header: Array.from({ length: headers }, (_, h) => ({ key: `X-Header-${h}`, value: String(r) })),
          body: { mode: "raw", raw },
        },
      })),
    })),
  });
}
const most = Math.floor(MAX_IMPORT_ENTRIES / 101);
const widest = Math.floor((MAX_VALUES_PER_ENTRY - 10) / 3);
const small = collection(most, 100, 2, 16);
const shapes: [string, string][] = [
  ["most entries, small", small],
  // raw bodies that bring the document to 7.5 MiB, under the 8 MiB body limit
  ["most entries, near the body limit", collection(most, 100, 2, 16 + Math.floor((7.5 * 1048576 - small.length) / (most * 100)))],
  ["widest requests, as many as the values limit holds", collection(1, Math.floor(MAX_IMPORT_VALUES / (3 * widest + 12)), widest, 0)],
];

const waits = async (during: () => boolean) => {
  const ms: number[] = [];
  do {
    const t = performance.now();
    const answer = await send(1, "GET", `/workspaces/${readWs}`, reader);
    if (answer.status !== 200) throw new Error(`read failed: ${answer.status}`);
    ms.push(performance.now() - t);
  } while (during());
  return ms.sort((a, b) => a - b);
};
const median = (ms: number[]) => ms[Math.floor(ms.length / 2)];

for (let i = 0; i < 50; i++) await send(1, "GET", `/workspaces/${readWs}`, reader); // warm-up
const idle: number[] = [];
for (let i = 0; i < 200; i++) idle.push(...(await waits(() => false)));
idle.sort((a, b) => a - b);
console.log(`service_read_idle: median ${median(idle).toFixed(2)} ms, worst ${idle[idle.length - 1].toFixed(2)} ms`);

for (const [shape, text] of shapes) {
  let running = true;
  const started = performance.now();
  const imported = send(0, "POST", `/workspace/${importWs}/import`, importer, text).then((a) => {
    running = false;
    return a;
  });
  const during = await waits(() => running);
  const answer = await imported;
  const took = performance.now() - started;
  if (answer.status !== 201) throw new Error(`import refused: ${answer.status} ${JSON.stringify(answer.body).slice(0, 200)}`);
  const worst = during[during.length - 1];
  console.log(
    `service_read_during_import (${shape}: ${answer.body.data.requests} requests, ${(text.length / 1048576).toFixed(1)} MiB, import ${took.toFixed(0)} ms): ` +
      `${during.length} reads, median ${median(during).toFixed(2)} ms, worst ${worst.toFixed(2)} ms (goal under 100 ms), ` +
      `worst ${(worst / median(idle)).toFixed(1)}x the idle median`,
  );
}
child.kill();
