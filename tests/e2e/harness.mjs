// The end-to-end harness: each journey gets a fresh desktop (its own D-Bus session with an
// unlocked keyring, a fresh data directory) and the real program on the shared display, and
// drives the page as a user does: real pointer clicks, typing and keys through the X server
// (xdotool). The page is only read, through the test build's driver on the program's stdin.
// Every process a journey starts is ended when it finishes, failed or not.
//
//   import { journey } from "../harness.mjs";
//   journey("a member signs in", async ({ app, user, service, keyring }) => { ... });
import { execFile, spawn } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { createInterface } from "node:readline";
import { test } from "node:test";
import { promisify } from "node:util";

const run = promisify(execFile);
const need = (name) => {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set: start journeys through tests/e2e/run.sh`);
  return value;
};
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
// QUVO_TIME_SCALE stretches every wait and limit for a slow or busy machine (make test sets it).
const timeScale = (() => {
  const value = Number(process.env.QUVO_TIME_SCALE ?? 1);
  return Number.isFinite(value) && value > 0 ? value : 1;
})();
/** A time limit as this machine gets it. */
const scaled = (ms) => Math.round(ms * timeScale);
const started = Date.now();
// QUVO_E2E_TRACE=1 prints each step with the time it finished at.
const trace = (what) => {
  if (process.env.QUVO_E2E_TRACE)
    process.stderr.write(`[e2e ${((Date.now() - started) / 1000).toFixed(2)} s] ${what}\n`);
};

// Every child still running when this process ends is killed, whatever ended it.
const living = new Set();
process.once("exit", () => {
  for (const child of living) child.kill("SIGKILL");
});
for (const signal of ["SIGINT", "SIGTERM"]) process.once(signal, () => process.exit(130));

function spawnTracked(command, args, options) {
  const child = spawn(command, args, options);
  living.add(child);
  child.once("exit", () => living.delete(child));
  return child;
}

/** Ends a child: TERM, then KILL when it has not gone within the grace time. */
async function end(child, graceMs = 3000) {
  if (!child || child.exitCode !== null || child.signalCode !== null) return;
  const gone = new Promise((done) => child.once("exit", done));
  child.kill("SIGTERM");
  const timer = setTimeout(() => child.kill("SIGKILL"), graceMs);
  await gone;
  clearTimeout(timer);
}

/** Polls until check gives a truthy value; fails with what was awaited and the last state seen. */
async function until(check, { timeout: wanted = 20_000, every = 100, what = "the condition", state } = {}) {
  const timeout = scaled(wanted);
  const deadline = Date.now() + timeout;
  let last;
  for (;;) {
    try {
      last = await check();
      if (last) return last;
    } catch (error) {
      last = error;
    }
    if (Date.now() > deadline) {
      const seen = state ? await state().catch((e) => String(e)) : String(last);
      throw new Error(`timed out after ${timeout} ms waiting for ${what}; ${seen}`);
    }
    await sleep(every);
  }
}

// ---------------------------------------------------------------- the desktop session

const repo = fileURLToPath(new URL("../..", import.meta.url));

/**
 * The desktop a bare machine gets from `make run` (tools/desktop-session.sh): a private session
 * bus that activates nothing and the run's own keyring, unlocked, in a fresh directory.
 */
async function startDesktop(root) {
  const dirs = { home: join(root, "home"), data: join(root, "data"), runtime: join(root, "run") };
  for (const dir of Object.values(dirs)) mkdirSync(dir, { recursive: true, mode: 0o700 });
  const base = {
    ...process.env,
    HOME: dirs.home,
    XDG_DATA_HOME: dirs.data,
    XDG_RUNTIME_DIR: dirs.runtime,
    NO_AT_BRIDGE: "1",
  };
  delete base.DBUS_SESSION_BUS_ADDRESS;
  // The session lasts as long as its command: one that names the bus and waits for stdin to close.
  const session = spawnTracked(
    join(repo, "tools/desktop-session.sh"),
    ["--", "sh", "-c", 'printf "%s\\n" "$DBUS_SESSION_BUS_ADDRESS"; exec cat >/dev/null'],
    {
      env: base,
      stdio: ["pipe", "pipe", "pipe"],
    },
  );
  let said = "";
  session.stderr.on("data", (chunk) => (said += chunk));
  const stop = () => end(session);
  try {
    const address = await new Promise((done, fail) => {
      createInterface({ input: session.stdout }).once("line", done);
      session.once("exit", () => fail(new Error(`the desktop session ended at start: ${said}`)));
    });
    return { env: { ...base, DBUS_SESSION_BUS_ADDRESS: address.trim() }, dirs, stop };
  } catch (error) {
    await stop();
    throw error;
  }
}

/** The program's entries in the journey's keyring (read with secret-tool, as any client would). */
function keyringOf(desktop) {
  return {
    async lookup(name) {
      try {
        const { stdout } = await run("secret-tool", ["lookup", "name", name], { env: desktop.env });
        return stdout;
      } catch {
        return null;
      }
    },
  };
}

/**
 * A bare machine as `make run` meets it (tests/e2e/bare-machine.sh): a fresh home, no bus, no
 * keyring, a network of its own where tools/run-app.sh starts the local service in its run
 * mode. The home and the service's data stay for the journey, so a restart finds them again.
 */
function bareMachine(root) {
  const home = join(root, "home");
  const serviceData = join(root, "service");
  const build = need("QUVO_E2E_BUILD");
  const script = join(repo, "tests/e2e/bare-machine.sh");
  return {
    env: { PATH: process.env.PATH },
    dirs: { home },
    /** The command line that runs a command (the probe, say) in the program's place. */
    launcher: (...command) => [
      "unshare",
      "--net",
      "--mount",
      "--propagation",
      "private",
      "--",
      script,
      home,
      serviceData,
      build,
      "--",
      ...command,
    ],
    stop: async () => undefined,
  };
}

/** The sign-in code for the number as the service printed it on run-app.sh's terminal. */
export function printedCode(app) {
  return (mobile) =>
    until(
      () => {
        const said = new RegExp(`sign-in code for ${mobile}: (\\d{6})$`);
        return app.console.map((line) => said.exec(line)?.[1]).findLast(Boolean) ?? null;
      },
      { what: `the printed sign-in code for ${mobile}`, state: async () => app.console.join("\n") },
    );
}

// ---------------------------------------------------------------- the program

// Runs inside the page: finds the first visible element a query names.
const FIND_IN_PAGE = String.raw`
  const visible = (el) => {
    const r = el.getBoundingClientRect();
    const style = getComputedStyle(el);
    return r.width > 0 && r.height > 0 && style.visibility !== "hidden" && style.display !== "none";
  };
  const name = (el) => (el.getAttribute("aria-label") || el.textContent || "").replace(/\s+/g, " ").trim();
  const find = (q) => {
    let els;
    if (q.selector) els = [...document.querySelectorAll(q.selector)];
    else if (q.button) els = [...document.querySelectorAll("button, [role=button]")].filter((el) => name(el) === q.button);
    else if (q.placeholder) els = [...document.querySelectorAll("input, textarea")].filter((el) => el.placeholder === q.placeholder);
    else if (q.label) els = [...document.querySelectorAll("[aria-label]")].filter((el) => el.getAttribute("aria-label") === q.label);
    else if (q.text) els = [...document.querySelectorAll("body *")].filter((el) => el.children.length === 0 && name(el) === q.text);
    else throw new Error("a query names a selector, button, placeholder, label or text");
    return els.find(visible) ?? null;
  };
`;

// Runs inside the page: whether a user could act on the element a query names at its centre,
// as they would once they see it. Gives its place, or the first check that fails and what the
// pointer would hit instead.
const ACTIONABLE_IN_PAGE = String.raw`
  ${FIND_IN_PAGE}
  const frame = () => new Promise((done) => requestAnimationFrame(() => done()));
  const same = (a, b) => a.left === b.left && a.top === b.top && a.width === b.width && a.height === b.height;
  const shown = (el) => {
    if (!el) return "nothing";
    const label = el.getAttribute("aria-label") || el.getAttribute("role") || "";
    const text = (el.textContent || "").replace(/\s+/g, " ").trim().slice(0, 40);
    const cls = typeof el.className === "string" ? el.className.trim().split(/\s+/).slice(0, 3).join(".") : "";
    return "<" + el.tagName.toLowerCase() + (cls ? "." + cls : "") + (label ? " " + label : "") + "> " + JSON.stringify(text);
  };
  // aim: the query of what the pointer is aimed at inside the element (its own centre without one).
  const actionable = async (q, aim) => {
    const el = find(q);
    const spot = aim ? find(aim) : el;
    if (!el || !spot) return { failed: "attached and visible" };
    spot.scrollIntoView({ block: "nearest", inline: "nearest" });
    const before = [el.getBoundingClientRect(), spot.getBoundingClientRect()];
    await frame();
    await frame();
    if (!el.isConnected || !visible(el) || !spot.isConnected) return { failed: "attached and visible" };
    const r = spot.getBoundingClientRect();
    if (!same(before[0], el.getBoundingClientRect()) || !same(before[1], r))
      return { failed: "a box that stays the same over two frames" };
    if (el.matches(":disabled") || el.closest("[aria-disabled=true]")) return { failed: "enabled" };
    if (el.closest("[inert]")) return { failed: "not inert" };
    // An open dialog or popover (portalled into the body) hides the body's other children from
    // assistive technology; aria-hidden further in marks a part drawn for the eye alone.
    const top = [...document.body.children].find((child) => child.contains(el));
    if (top?.getAttribute("aria-hidden") === "true") return { failed: "not under aria-hidden" };
    const x = r.left + r.width / 2;
    const y = r.top + r.height / 2;
    const hit = document.elementFromPoint(x, y);
    // An element that lets the pointer through hands the click to what holds it.
    const through = getComputedStyle(el).pointerEvents === "none" && hit?.contains(el);
    if (!hit || !(hit === el || el.contains(hit) || through))
      return { failed: "what the pointer hits at its centre", hit: shown(hit) };
    return { x, y, innerWidth, innerHeight };
  };
`;

const describe = (query) => JSON.stringify(query);

class App {
  /** launcher: the command line that starts the probe (default: the probe itself). */
  constructor(desktop, launcher = [need("QUVO_E2E_PROBE")]) {
    this.desktop = desktop;
    this.launcher = launcher;
    this.child = null;
    this.pid = null;
    this.nextId = 0;
    this.waiting = new Map();
    this.events = [];
    this.console = [];
    this.stderr = "";
  }

  /** Starts the program and waits until its first page has loaded. */
  async launch() {
    const env = {
      ...this.desktop.env,
      DISPLAY: need("DISPLAY"),
      GTK_A11Y: "none",
      GSETTINGS_BACKEND: "memory",
      WEBKIT_DISABLE_COMPOSITING_MODE: "1",
    };
    const [command, ...args] = this.launcher;
    let loaded;
    const pageLoaded = new Promise((done) => (loaded = done));
    const child = spawnTracked(command, args, { env, stdio: ["pipe", "pipe", "pipe"] });
    this.child = child;
    this.pid = child.pid;
    this.events = [];
    this.console = [];
    child.stderr.on("data", (chunk) => {
      this.stderr = (this.stderr + chunk).slice(-4000);
    });
    createInterface({ input: child.stdout }).on("line", (line) => {
      let message;
      try {
        message = JSON.parse(line);
      } catch {
        // What a launcher says on the terminal (run-app.sh and the service it starts).
        this.console.push(line);
        return;
      }
      if (message.event === "ready" && message.pid) this.pid = message.pid;
      if (message.event) {
        this.events.push(message);
        if (message.event === "load") loaded();
      }
      const waiter = this.waiting.get(message.id);
      if (waiter) {
        this.waiting.delete(message.id);
        waiter(message);
      }
    });
    child.once("exit", () => {
      for (const waiter of this.waiting.values()) waiter({ error: "the program exited" });
      this.waiting.clear();
    });
    this.windowId = null;
    // Heard as it is printed, so a launch is timed to its first page and not to a later look.
    const timeout = scaled(60_000);
    let timer;
    const late = new Promise((done) => (timer = setTimeout(done, timeout, false)));
    const first = await Promise.race([pageLoaded.then(() => true), late]);
    clearTimeout(timer);
    if (!first)
      throw new Error(
        `timed out after ${timeout} ms waiting for the first page; stderr: ${this.stderr}\nconsole: ${this.console.slice(-20).join("\n")}`,
      );
    trace("program started");
  }

  call(command, wanted = 15_000) {
    if (!this.child || this.child.exitCode !== null) return Promise.reject(new Error("the program is not running"));
    const timeout = scaled(wanted);
    const id = ++this.nextId;
    return new Promise((done, fail) => {
      const timer = setTimeout(() => {
        this.waiting.delete(id);
        fail(new Error(`no answer to ${JSON.stringify(command)}`));
      }, timeout);
      this.waiting.set(id, (message) => {
        clearTimeout(timer);
        done(message);
      });
      this.child.stdin.write(`${JSON.stringify({ ...command, id })}\n`);
    });
  }

  /** The value of an async function body run in the page. */
  async js(body) {
    const answer = await this.call({ js: body });
    if (answer.error) throw new Error(`page script failed: ${answer.error}`);
    return answer.result;
  }

  /** What a failed wait reports: where the page is and what it shows. */
  async state() {
    const seen = await this.js("return { path: location.pathname, text: document.body.innerText.slice(0, 400) }").catch(
      (e) => String(e),
    );
    return `page: ${JSON.stringify(seen)}`;
  }

  /** Waits until the page expression (an async function body) gives something truthy. */
  async waitFor(body, what = body, timeout = 20_000) {
    const value = await until(() => this.js(body), { what, timeout, state: () => this.state() });
    trace(`saw ${what}`);
    return value;
  }

  /**
   * Waits in the page itself, looking at each frame, until the expression holds: answered the
   * moment it does, with no round trip between looks (for timing what a user waits for).
   */
  async waitInPage(expression, what = expression, wanted = 20_000) {
    const timeout = scaled(wanted);
    const answer = await this.call(
      {
        js: `return await new Promise((done) => {
          const end = Date.now() + ${timeout};
          const look = () => {
            let holds = false;
            try { holds = !!(${expression}); } catch {}
            if (holds || Date.now() > end) done(holds);
            else requestAnimationFrame(look);
          };
          look();
        });`,
      },
      wanted + 5_000,
    );
    if (answer.error) throw new Error(`page script failed: ${answer.error}`);
    if (!answer.result) throw new Error(`timed out after ${timeout} ms waiting for ${what}; ${await this.state()}`);
    trace(`saw ${what}`);
  }

  waitForText(text, timeout) {
    return this.waitFor(
      `return document.body.innerText.includes(${JSON.stringify(text)})`,
      `the text ${JSON.stringify(text)}`,
      timeout,
    );
  }

  waitForPath(path, timeout) {
    return this.waitFor(`return location.pathname === ${JSON.stringify(path)}`, `the page ${path}`, timeout);
  }

  path() {
    return this.js("return location.pathname");
  }

  storage(key) {
    return this.js(`return localStorage.getItem(${JSON.stringify(key)})`);
  }

  /**
   * The centre of the element a query names, in the window's own coordinates, for aiming the
   * pointer on its way (a click or press checks more: see actionable).
   */
  async locate(query) {
    const found = await until(
      () =>
        this.js(`${FIND_IN_PAGE}
          const el = find(${JSON.stringify(query)});
          if (!el) return null;
          el.scrollIntoView({ block: "nearest", inline: "nearest" });
          const r = el.getBoundingClientRect();
          return { x: r.left + r.width / 2, y: r.top + r.height / 2, innerWidth, innerHeight };`),
      { what: describe(query), state: () => this.state() },
    );
    return this.toWindow(found);
  }

  /**
   * The centre of the element a query names once a user could act on it there: attached and
   * visible, still over two frames, enabled, not inert nor hidden by an open dialog or popover, and what the
   * pointer hits. Waits while any of these fails and, when the time is up, names the check.
   * With aim, the point is the centre of that query's element instead (a reference drawn in a
   * field's text, say), and the pointer must hit the element there.
   */
  async actionable(query, { aim } = {}) {
    let last = null;
    const found = await until(
      async () => {
        last = await this.js(
          `${ACTIONABLE_IN_PAGE} return await actionable(${JSON.stringify(query)}, ${JSON.stringify(aim ?? null)});`,
        );
        return last.failed ? null : last;
      },
      {
        what: `${describe(query)} to take the pointer`,
        state: async () =>
          `${last?.failed ? `failed: ${last.failed}${last.hit ? `, the pointer hits ${last.hit}` : ""}; ` : ""}${await this.state()}`,
      },
    );
    return this.toWindow(found);
  }

  /** A point of the page in the window's own coordinates. */
  async toWindow(found) {
    const window = await this.window();
    const { stdout } = await run("xdotool", ["getwindowgeometry", "--shell", window]);
    const size = Object.fromEntries(
      stdout
        .trim()
        .split("\n")
        .map((l) => l.split("=")),
    );
    // The web view fills the window below the menu bar: dx, dy take a page point to the window.
    const dx = Number(size.WIDTH) - found.innerWidth;
    const dy = Number(size.HEIGHT) - found.innerHeight;
    return { x: Math.round(found.x + dx), y: Math.round(found.y + dy), dx, dy };
  }

  /** Queues the answers of the next open and save dialogs (a path, a list of paths, or null). */
  async answerDialogs(...answers) {
    await this.call({ dialog: answers });
  }

  /** From now on the program shows its real GTK dialogs instead of taking queued answers. */
  async nativeDialogs() {
    await this.call({ native_dialogs: true });
  }

  /** The dialogs the program asked for so far: {kind, args}, in order. */
  dialogsAsked() {
    return this.events.filter((e) => e.event === "dialog").map(({ kind, args }) => ({ kind, args }));
  }

  /** The id of one of the program's windows other than the main one, by its exact title. */
  async otherWindow(title) {
    const found = await until(
      async () => {
        // --all: without it xdotool takes a window that meets any one condition (the pid alone).
        const { stdout } = await run("xdotool", [
          "search",
          "--all",
          "--onlyvisible",
          "--pid",
          String(this.pid),
          "--name",
          `^${title}$`,
        ]).catch(() => ({ stdout: "" }));
        return stdout.trim().split("\n")[0];
      },
      { what: `the window ${JSON.stringify(title)}`, timeout: 15_000 },
    );
    trace(`saw the window ${title}`);
    return found;
  }

  async window() {
    if (this.windowId) return this.windowId;
    const { stdout } = await run(
      "xdotool",
      ["search", "--sync", "--all", "--onlyvisible", "--pid", String(this.pid), "--name", "^quvo$"],
      { timeout: scaled(15_000) },
    );
    this.windowId = stdout.trim().split("\n")[0];
    return this.windowId;
  }

  /** Quits through the program's own exit path and waits for the process to end. */
  async quit() {
    const child = this.child;
    if (!child || child.exitCode !== null) return;
    const gone = new Promise((done) => child.once("exit", done));
    await this.call({ exit: 0 }).catch(() => undefined);
    await Promise.race([gone, sleep(10_000)]);
    await end(child);
  }

  /** Saves a picture of the window to the artifacts folder; gives its path. */
  async screenshot(name) {
    const dir = process.env.QUVO_E2E_ARTIFACTS;
    if (!dir) return null;
    mkdirSync(dir, { recursive: true });
    const file = join(dir, `${name.replace(/[^A-Za-z0-9._-]+/g, "-").slice(0, 80)}.png`);
    await run("import", ["-window", await this.window(), file], { timeout: 15_000 });
    trace(`screenshot ${file}`);
    return file;
  }

  async restart() {
    await this.quit();
    await this.launch();
  }

  async stop() {
    await end(this.child);
  }
}

/** The user's hands: the pointer and the keyboard of the X server, on the program's window. */
class User {
  constructor(app) {
    this.app = app;
  }

  /** Gives the program's window the keyboard, as a click on its title bar would. */
  async focus() {
    const focused = "return document.hasFocus()";
    if (await this.app.js(focused)) return;
    const window = await this.app.window();
    await run("xdotool", ["windowactivate", window]).catch(() => undefined);
    await run("xdotool", ["windowfocus", window]).catch(() => undefined);
    await this.app.waitFor(focused, "the window to have the keyboard", 5000);
  }

  /**
   * Clicks the element a query names ({button}, {placeholder}, {label}, {text} or {selector}) at
   * its centre, once a user could (see App.actionable). Options: the X button (3: the secondary
   * one) and how many clicks in a row (2: a double click).
   */
  async click(query, { button = 1, count = 1 } = {}) {
    await this.focus();
    const at = await this.app.actionable(query);
    const clicks = count > 1 ? ["--repeat", String(count), "--delay", "80"] : [];
    await run("xdotool", [
      "mousemove",
      "--window",
      await this.app.window(),
      String(at.x),
      String(at.y),
      "click",
      ...clicks,
      String(button),
    ]);
    trace(`clicked ${describe(query)} at ${at.x},${at.y}`);
  }

  /**
   * Rests the pointer over an element, as a hand does before pressing what hovering reveals
   * (aim: over that part of it, as App.actionable takes it).
   */
  async hover(query, { aim } = {}) {
    await this.focus();
    const at = await this.app.actionable(query, { aim });
    await this.moveTo(at);
    trace(`hovering ${describe(query)}`);
  }

  /**
   * Drags with the primary button from one element to another in small steps, as a hand does;
   * both ends are checked as a click's place is before the button goes down.
   */
  async drag(from, to, { steps = 8 } = {}) {
    await this.focus();
    const start = await this.app.actionable(from);
    const end = await this.app.actionable(to);
    await this.pressAt(start);
    for (let i = 1; i <= steps; i++)
      await this.moveTo({
        ...end,
        x: Math.round(start.x + ((end.x - start.x) * i) / steps),
        y: Math.round(start.y + ((end.y - start.y) * i) / steps),
      });
    await this.release();
    trace(`dragged ${describe(from)} to ${describe(to)}`);
  }

  /** Puts the pointer at a place (from App.actionable or App.locate) and holds the primary button there. */
  async pressAt(at) {
    await this.moveTo(at);
    await run("xdotool", ["mousedown", "1"]);
  }

  /**
   * Moves the pointer to a place and waits until the page has seen it there, so a drag's steps
   * reach the page one by one, as a hand's do.
   */
  async moveTo(at) {
    await this.app.js(`if (!window.__e2ePointer) {
        window.__e2ePointer = { x: NaN, y: NaN };
        window.addEventListener("pointermove", (e) => Object.assign(window.__e2ePointer, { x: e.clientX, y: e.clientY }), { capture: true });
      }
      return true;`);
    // By way of the pixel below, so the move is one even when the pointer is already there.
    const window = await this.app.window();
    await run("xdotool", ["mousemove", "--window", window, String(at.x), String(at.y + 1)]);
    await run("xdotool", ["mousemove", "--window", window, String(at.x), String(at.y)]);
    const page = { x: at.x - at.dx, y: at.y - at.dy };
    await this.app.waitFor(
      `const p = window.__e2ePointer; return Math.abs(p.x - ${page.x}) <= 1 && Math.abs(p.y - ${page.y}) <= 1`,
      `the pointer seen at ${page.x},${page.y}`,
      5000,
    );
  }

  /** Lets go of the primary button. */
  async release() {
    await run("xdotool", ["mouseup", "1"]);
  }

  /**
   * Types text as keys. It goes where the keyboard focus is, which must be the element a query
   * names (into) or, without one, a text field: keys meant for a field never land elsewhere.
   * The page takes keys later than X does, so it waits until the page has seen each one: a
   * click that follows cannot move the focus before the last of them lands.
   */
  async type(text, { into } = {}) {
    await this.focus();
    const meant = into
      ? `const el = find(${JSON.stringify(into)}); return !!el && el.contains(document.activeElement)`
      : `const el = document.activeElement;
         return !!el && (el.isContentEditable || el.matches("textarea, input:not([type=button], [type=checkbox], [type=radio], [type=submit], [type=reset], [type=file], [type=range], [type=color])"))`;
    await this.app.waitFor(
      `${FIND_IN_PAGE} ${meant}`,
      `the keyboard focus in ${into ? describe(into) : "a text field"}`,
      5000,
    );
    const before = await this.app.js(`if (!window.__e2eKeys) {
        window.__e2eKeys = { up: 0 };
        const modifiers = new Set(["Shift", "Control", "Alt", "AltGraph", "Meta", "CapsLock"]);
        window.addEventListener("keyup", (e) => { if (!modifiers.has(e.key)) window.__e2eKeys.up++; }, { capture: true });
      }
      return window.__e2eKeys.up;`);
    await run("xdotool", ["type", "--delay", "20", "--", text]);
    const keys = [...text].length;
    await this.app.waitFor(
      `return window.__e2eKeys?.up >= ${before + keys}`,
      `the page to take the ${keys} keys typed`,
      10_000,
    );
    trace(`typed ${text}`);
  }

  /** Gives another of the program's windows (a native dialog) the keyboard, then types and presses there. */
  async inWindow(windowId, { type, keys = [] }) {
    await run("xdotool", ["windowactivate", windowId]).catch(() => undefined);
    await until(async () => (await run("xdotool", ["getactivewindow"])).stdout.trim() === windowId, {
      what: `the window ${windowId} active`,
      timeout: 5000,
    });
    if (type !== undefined) await run("xdotool", ["type", "--delay", "20", "--", type]);
    if (keys.length) await run("xdotool", ["key", "--delay", "40", ...keys]);
    trace(`in window ${windowId}: ${type ?? ""} ${keys.join(" ")}`);
  }

  /** Presses keys by their X names ("Return", "Escape", "ctrl+a"). */
  async press(...keys) {
    await this.focus();
    await run("xdotool", ["key", "--delay", "40", ...keys]);
    trace(`pressed ${keys.join(" ")}`);
  }
}

// ---------------------------------------------------------------- the local service

const service = {
  async control(method, path, body) {
    const response = await fetch(`${need("QUVO_E2E_CONTROL")}${path}`, {
      method,
      headers: body === undefined ? {} : { "Content-Type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const text = await response.text();
    return { status: response.status, body: text ? JSON.parse(text) : null };
  },
  /** A number no member has used yet: the first sign-in with it creates an account. */
  newMobile() {
    return `0935${String(process.pid % 1000).padStart(3, "0")}${String(Date.now() % 10_000).padStart(4, "0")}`;
  },
  /** The live sign-in code the service sent to the number. */
  async code(mobile) {
    return until(
      async () => {
        const { status, body } = await service.control("GET", `/codes/${encodeURIComponent(mobile)}`);
        return status === 200 ? String(body.code) : null;
      },
      { what: `a sign-in code for ${mobile}` },
    );
  },
  /** The calls the service answered since the given sequence number. */
  async calls(since = 0) {
    const { body } = await service.control("GET", `/journal?since=${since}`);
    const entries = Array.isArray(body) ? body : (body?.entries ?? []);
    return entries.filter((e) => e.kind === "call");
  },
};

// ---------------------------------------------------------------- journeys

/** Signs a member in through the sign-in page, as a user: number, code, Enter. */
export async function signIn({ app, user }, mobile, { code = service.code } = {}) {
  await app.waitForPath("/login", 20_000);
  await user.click({ placeholder: "Phone number" });
  await user.type(mobile, { into: { placeholder: "Phone number" } });
  await user.click({ button: "Send verification code" });
  await app.waitForText("Enter the 6-digit code sent to");
  await app.waitFor(
    "return document.activeElement?.getAttribute('aria-label') === 'Verification code'",
    "the focus in the code boxes",
  );
  await user.type(await code(mobile));
  await user.press("Return");
}

/**
 * One journey: a fresh desktop and the program started on the sign-in page (or wherever the
 * fresh program lands); fn drives it. Everything is ended afterwards, on failure too. prepare,
 * when given, runs with the desktop's directories before the program starts; what it answers
 * (a function) runs once the program and the desktop have ended.
 */
export function journey(name, fn, { timeout = 90_000, machine = "desktop", prepare } = {}) {
  test(name, { timeout: scaled(timeout) }, async () => {
    const root = mkdtempSync(join(need("QUVO_E2E_WORK"), "journey-"));
    let desktop;
    let app;
    let undoPrepare;
    try {
      if (machine === "bare") {
        desktop = bareMachine(root);
        app = new App(desktop, desktop.launcher(need("QUVO_E2E_PROBE")));
      } else {
        desktop = await startDesktop(root);
        app = new App(desktop);
      }
      if (prepare) undoPrepare = await prepare(desktop.dirs);
      await app.launch();
      await fn({ app, user: new User(app), service, keyring: keyringOf(desktop), desktop });
    } catch (error) {
      const shot = await app?.screenshot(`failed-${name}`).catch(() => null);
      if (shot) process.stderr.write(`the window when the journey failed: ${shot}\n`);
      throw error;
    } finally {
      await app?.stop();
      await desktop?.stop();
      await undoPrepare?.();
      rmSync(root, { recursive: true, force: true });
    }
  });
}

export { bareMachine, scaled, service, until };
