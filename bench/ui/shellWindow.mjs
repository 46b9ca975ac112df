// The real window for the benchmarks: the shell's probe under a private Xvfb with openbox,
// driven by its JSON lines, and everything started ended when the process exits.
import { spawn } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { createInterface } from "node:readline";

export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

/** Starts the window of `build` on a free display; resolves once it has loaded the interface. */
export async function openShellWindow(build = "build", { screen = "1920x1200x24" } = {}) {
  const probe = join(resolve(build), "tests/shell/quvo-shell-probe");
  if (!existsSync(probe)) throw new Error(`no ${probe}: run make native first`);
  const started = [];
  const dataHome = mkdtempSync(join(tmpdir(), "quvo-bench-"));
  const cleanup = () => {
    for (const child of started.reverse()) if (child.exitCode === null) child.kill("SIGTERM");
    rmSync(dataHome, { recursive: true, force: true });
  };
  process.on("exit", cleanup);
  process.on("SIGINT", () => process.exit(130));
  const start = (command, args, env = {}) => {
    const child = spawn(command, args, { env: { ...process.env, ...env }, stdio: ["pipe", "pipe", "ignore"] });
    started.push(child);
    return child;
  };

  let display = 130;
  while (existsSync(`/tmp/.X11-unix/X${display}`) || existsSync(`/tmp/.X${display}-lock`)) display++;
  start("Xvfb", [`:${display}`, "-screen", "0", screen, "-nolisten", "tcp"]);
  await sleep(1000);
  const env = { DISPLAY: `:${display}`, XDG_DATA_HOME: dataHome };
  start("openbox", [], env);
  await sleep(500);

  const window = start(probe, [], env);
  const waiting = new Map();
  const events = [];
  createInterface({ input: window.stdout }).on("line", (line) => {
    let message;
    try {
      message = JSON.parse(line);
    } catch {
      return;
    }
    if (message.event) events.push(message.event);
    if (message.id && waiting.has(message.id)) {
      waiting.get(message.id)(message);
      waiting.delete(message.id);
    }
  });
  let ids = 0;
  const send = (command, timeout = 30000) => {
    const id = ++ids;
    window.stdin.write(JSON.stringify({ ...command, id }) + "\n");
    return new Promise((done, fail) => {
      const timer = setTimeout(() => fail(new Error(`no answer to ${JSON.stringify(command).slice(0, 200)}`)), timeout);
      waiting.set(id, (message) => {
        clearTimeout(timer);
        if (message.error) fail(new Error(message.error));
        else done(message.result);
      });
    });
  };
  const page = (body, timeout) => send({ js: body }, timeout);

  for (let i = 0; i < 200 && !events.includes("load"); i++) await sleep(100);
  if (!events.includes("load")) throw new Error("the window never loaded the interface");
  return { send, page, env, pid: window.pid, start };
}
