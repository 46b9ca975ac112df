// Launch time and idle memory of the real program against the least web-view window of our own
// (bench/launch/minimal_window.cpp), run side by side on the same display. The program is timed
// from its start to its workspace window being usable: signed in, the seeded workspace's tree
// shown, seen by the page itself at the frame it happens (the minimal window, too, says so
// itself). Memory is the proportional set size summed over the program and its web processes,
// read after both have idled. Started through bench/launch/run.sh.
import { spawn } from "node:child_process";
import { readFileSync, readdirSync } from "node:fs";
import { gzipSync } from "node:zlib";
import { createInterface } from "node:readline";
import { journey, service } from "../../tests/e2e/harness.mjs";
import { enterAsNewMember, seedWorkspace, startOrigin, treeRow } from "../../tests/e2e/journeys/workspace.mjs";

const ROUNDS = Number(process.env.QUVO_BENCH_ROUNDS || 5);
const IDLE_MS = 5000;
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

/** Kilobytes of proportional set size of a process and every process below it. */
function pssTree(rootPid) {
  const children = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const parent = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
    } catch {
      // The process ended while the table was read.
    }
  }
  let total = 0;
  const names = [];
  const visit = (pid) => {
    try {
      const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
      const kb = Number(/^Pss:\s+(\d+) kB/m.exec(rollup)?.[1] ?? 0);
      total += kb;
      names.push(`${readFileSync(`/proc/${pid}/comm`, "utf8").trim()} ${(kb / 1024).toFixed(1)} MiB`);
    } catch {
      return;
    }
    for (const child of children.get(pid) ?? []) visit(child);
  };
  visit(rootPid);
  return { kb: total, processes: names };
}

/** The size of the page's first script (the module script that dist/index.html names), raw and gzipped. */
function firstScriptLine() {
  const dist = new URL("../../dist/", import.meta.url);
  const page = readFileSync(new URL("index.html", dist), "utf8");
  const src = /<script type="module"[^>]*\ssrc="\/?([^"]+)"/.exec(page)?.[1];
  if (!src) return "first script: dist/index.html names no module script";
  const bytes = readFileSync(new URL(src, dist));
  return `first script ${src}: ${bytes.length} bytes, ${gzipSync(bytes, { level: 9 }).length} bytes gzipped`;
}

/** Starts the minimal window; gives the time to "interactive" and its memory after idling. */
async function minimalRound(desktop, binary) {
  const env = { ...desktop.env, DISPLAY: process.env.DISPLAY, GTK_A11Y: "none", WEBKIT_DISABLE_COMPOSITING_MODE: "1" };
  const started = performance.now();
  const child = spawn(binary, [], { env, stdio: ["ignore", "pipe", "inherit"] });
  try {
    await new Promise((done, fail) => {
      createInterface({ input: child.stdout }).on("line", (line) => line === "interactive" && done());
      child.once("exit", (code) => fail(new Error(`the minimal window exited (${code})`)));
    });
    const ms = performance.now() - started;
    await sleep(IDLE_MS);
    return { ms, memory: pssTree(child.pid) };
  } finally {
    child.kill("SIGTERM");
    await new Promise((done) => (child.exitCode !== null ? done() : child.once("exit", done)));
  }
}

const USABLE = `[...document.querySelectorAll('.pm-tree-row')].some((row) => row.textContent.includes('Accounts API')) &&
  document.querySelector('[data-tour="workspace-switcher"]')?.textContent.includes('Bench Space')`;

// The moments of a launch the page can tell, in its own clock: where navigation began, its
// document arrived, and the marks the program sets as it starts.
const PAGE_MOMENTS = [
  ["navigation", null],
  ["document", "responseEnd"],
  ["script evaluated", "quvo:script-evaluated"],
  ["token read", "quvo:token-read"],
  ["first render", "quvo:first-render"],
  ["workspaces in", "quvo:workspaces-in"],
  ["tree in", "quvo:tree-in"],
  ["usable", "usable"],
];

/**
 * Waits in the page, frame by frame, until the window is usable; gives each moment of the launch
 * in milliseconds since the program was started (startedAt, on the wall clock).
 */
async function launchMoments(app, startedAt) {
  const answer = await app.call(
    {
      js: `return await new Promise((done) => {
        const end = Date.now() + 60000;
        const look = () => {
          let holds = false;
          try { holds = !!(${USABLE}); } catch {}
          if (!holds && Date.now() <= end) return requestAnimationFrame(look);
          const at = { usable: holds ? performance.now() : null, navigation: 0 };
          const nav = performance.getEntriesByType("navigation")[0];
          if (nav) at.responseEnd = nav.responseEnd;
          for (const mark of performance.getEntriesByType("mark")) at[mark.name] ??= mark.startTime;
          done({ origin: performance.timeOrigin, at });
        };
        look();
      });`,
    },
    65_000,
  );
  if (answer.error) throw new Error(`page script failed: ${answer.error}`);
  const { origin, at } = answer.result;
  if (at.usable === null)
    throw new Error(`timed out waiting for the tree row and the workspace in the header; ${await app.state()}`);
  return Object.fromEntries(
    PAGE_MOMENTS.map(([label, key]) => [
      label,
      key === null ? origin - startedAt : at[key] === undefined ? null : origin + at[key] - startedAt,
    ]),
  );
}

/** Restarts the real program; gives the time to its usable workspace window, its moments and its idle memory. */
async function programRound(app) {
  await app.quit();
  const startedAt = Date.now();
  const started = performance.now();
  await app.launch();
  const loaded = performance.now() - started;
  const moments = await launchMoments(app, startedAt);
  const ms = performance.now() - started;
  await sleep(IDLE_MS);
  return { ms, loaded, moments, memory: pssTree(app.child.pid) };
}

/** The median of each moment over the rounds, as one line. */
function momentsLine(rounds) {
  return PAGE_MOMENTS.map(([label]) => {
    const values = rounds.map((r) => r.moments[label]).filter((v) => v !== null);
    return `${label} ${values.length ? median(values).toFixed(0) : "-"}`;
  }).join(", ");
}

journey(
  "launch and idle memory against a minimal web-view window",
  async (ctx) => {
    const { app, desktop } = ctx;
    const minimal = process.env.QUVO_BENCH_MINIMAL;
    if (!minimal) throw new Error("QUVO_BENCH_MINIMAL is not set: start through bench/launch/run.sh");
    const origin = await startOrigin();
    try {
      const token = await enterAsNewMember(ctx, service.newMobile());
      await seedWorkspace(token, { origin: origin.url, name: "Bench Space" });
      await treeRow(app, "Accounts API");
      // One of each before timing, so neither pays for a cold disk cache alone.
      await programRound(app);
      await minimalRound(desktop, minimal);
      const program = [];
      const least = [];
      for (let round = 0; round < ROUNDS; round++) {
        program.push(await programRound(app));
        least.push(await minimalRound(desktop, minimal));
      }
      const launchProgram = median(program.map((r) => r.ms));
      const launchLeast = median(least.map((r) => r.ms));
      const memProgram = median(program.map((r) => r.memory.kb));
      const memLeast = median(least.map((r) => r.memory.kb));
      const lines = [
        `launch to interactive (median of ${ROUNDS}): program ${launchProgram.toFixed(0)} ms, minimal window ${launchLeast.toFixed(0)} ms, ratio ${(launchProgram / launchLeast).toFixed(2)} (target <= 1.8)`,
        `idle PSS (median of ${ROUNDS}, after ${IDLE_MS / 1000} s): program ${(memProgram / 1024).toFixed(1)} MiB, minimal window ${(memLeast / 1024).toFixed(1)} MiB, ratio ${(memProgram / memLeast).toFixed(2)} (target <= 1.8)`,
        `of the program's launch, the page's first load took ${median(program.map((r) => r.loaded)).toFixed(0)} ms (median); the rest is signing in from the keyring and loading the workspace`,
        firstScriptLine(),
        `launch phases, ms from the program's start (median of ${ROUNDS}): ${momentsLine(program)}`,
        `processes counted (last round): program ${program.at(-1).memory.processes.join(", ")}; minimal ${least.at(-1).memory.processes.join(", ")}`,
      ];
      process.stdout.write(`${lines.join("\n")}\n`);
    } finally {
      await origin.stop();
    }
  },
  { timeout: 600_000 },
);
