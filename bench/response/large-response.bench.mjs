// A 50 MB JSON answer in the real window, sent as a member sends it: the seeded request opened
// from the sidebar, Send clicked, the answer read by the response panel. Prints the time from the
// answer reaching the panel to its first lines drawn in the body's editor, and how long keys
// typed into a text field (real X key presses, every 50 ms) wait for their frame, from the
// answer until 2 s after the body is drawn; and both again from the origin's last byte sent,
// which also counts the answer's way from the engine into the page. Median of 5 sends, each to
// a fresh body. Started through bench/response/run.sh; QUVO_BENCH_STALLS=1 also prints the
// page's own stalls.
import { execFile } from "node:child_process";
import { createServer } from "node:http";
import { loadavg } from "node:os";
import { promisify } from "node:util";
import { journey, service, until } from "../../tests/e2e/harness.mjs";
import { enterAsNewMember, openSeededRequest, seedWorkspace } from "../../tests/e2e/journeys/workspace.mjs";

const ROUNDS = Number(process.env.QUVO_BENCH_ROUNDS || 5);
const AFTER_DRAWN_MS = 2000;
const KEY_EVERY_MS = 50;
const run = promisify(execFile);
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

/** About 50 MB of a JSON array; `round` makes each send's body differ from the last. */
function fiftyMegabytesOfJson(round) {
  const items = [];
  let size = 2;
  for (let i = 0; size < 50 * 1024 * 1024; i++) {
    const item = JSON.stringify({
      id: i,
      round,
      name: `Item ${i}`,
      email: `user${i}@example.test`,
      tags: ["alpha", "beta", String(i % 97)],
      price: i * 1.25,
      active: i % 2 === 0,
      nested: { a: [1, 2, 3], b: null },
    });
    items.push(item);
    size += item.length + 1;
  }
  return Buffer.from("[" + items.join(",") + "]");
}

/** A loopback origin answering every path with the body of the current round. */
async function startLargeOrigin() {
  const state = { body: fiftyMegabytesOfJson(0) };
  const server = createServer((_, answer) => {
    answer.writeHead(200, { "Content-Type": "application/json", "Content-Length": state.body.length });
    answer.end(state.body, () => (state.lastByteAt = Date.now()));
  });
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  return {
    url: `http://127.0.0.1:${server.address().port}`,
    state,
    stop: () => new Promise((done) => server.close(done)),
  };
}

// Installed in the page before each send: a plain field that takes the keys, the page time of
// each key's frame, and the moments the answer reaches the panel and its first lines are drawn.
const WATCH = `
  document.querySelector('input[data-bench="typing"]')?.remove();
  const field = document.createElement('input');
  field.setAttribute('data-bench', 'typing');
  field.setAttribute('aria-label', 'Typing');
  field.style.cssText = 'position:fixed;top:0;left:0;width:400px;height:28px;z-index:2147483647';
  document.body.append(field);
  const watch = { keys: [], sending: false, answeredAt: null, drawnAt: null, stalls: [] };
  window.__benchWatch = watch;
  // The page's own thread: every gap of more than 60 ms between 10 ms beats, by page time.
  clearInterval(window.__benchBeat);
  let last = Date.now();
  window.__benchBeat = setInterval(() => { const now = Date.now(); if (now - last > 60) watch.stalls.push([last, now - last]); last = now; }, 10);
  field.addEventListener('input', () => requestAnimationFrame(() => watch.keys.push(Date.now())));
  const drawn = () => [...document.querySelectorAll('.pm-response-panel .pm-code-editor[data-ready="true"] .view-line')].some((l) => l.textContent.includes('"round"'));
  const look = () => {
    const state = document.querySelector('.pm-response-panel')?.getAttribute('data-state');
    // The last round's answer stays in view until this send starts.
    if (state === 'loading') watch.sending = true;
    if (watch.sending && watch.answeredAt === null && state === 'content') watch.answeredAt = Date.now();
    if (watch.answeredAt !== null && watch.drawnAt === null && drawn()) watch.drawnAt = Date.now();
    if (watch.drawnAt === null) requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
  return true;`;

/** One send of a fresh body; gives the answer-to-drawn time and the keys' waits after the answer. */
async function sendRound({ app, user }, round, origin) {
  origin.state.body = fiftyMegabytesOfJson(round);
  await app.js(WATCH);
  await user.click({ button: "Send" });
  await app.js(`document.querySelector('input[data-bench="typing"]').focus(); return true;`);
  const pressed = [];
  let typing = true;
  const typist = (async () => {
    while (typing) {
      pressed.push(Date.now());
      await run("xdotool", ["key", "a"]);
      await sleep(KEY_EVERY_MS);
    }
  })();
  const watch = await until(
    async () => {
      const seen = await app.js("return window.__benchWatch");
      return seen.drawnAt !== null && Date.now() > seen.drawnAt + AFTER_DRAWN_MS && seen;
    },
    { timeout: 120_000, every: 200, what: "the large body drawn" },
  );
  typing = false;
  await typist;
  const keys = await until(
    async () => {
      const seen = (await app.js("return window.__benchWatch")).keys;
      return seen.length >= pressed.length && seen;
    },
    { timeout: 120_000, every: 500, what: "every key's frame" },
  );
  // The field sees every press, in order: the n-th frame belongs to the n-th press.
  const allWaits = pressed.map((at, i) => ({ at, ms: keys[i] - at }));
  const waitsFrom = (start) => allWaits.filter(({ at }) => at >= start && at <= watch.drawnAt + AFTER_DRAWN_MS);
  const waits = waitsFrom(watch.answeredAt);
  if (process.env.QUVO_BENCH_STALLS) {
    const stalls = watch.stalls.map(([at, ms]) => [at - watch.answeredAt, ms]);
    process.stderr.write(
      `round ${round}: the page's stalls [ms from the answer, for ms]: ${JSON.stringify(stalls)}; keys [ms from the answer, wait]: ${JSON.stringify(waits.map(({ at, ms }) => [at - watch.answeredAt, ms]))}\n`,
    );
  }
  return {
    shownMs: watch.drawnAt - watch.answeredAt,
    worstKeyMs: Math.max(...waits.map((w) => w.ms)),
    keys: waits.length,
    fromLastByteMs: watch.drawnAt - origin.state.lastByteAt,
    worstKeyFromLastByteMs: Math.max(...waitsFrom(origin.state.lastByteAt).map((w) => w.ms)),
  };
}

journey(
  "a 50 MB JSON answer shown in the response panel",
  async (ctx) => {
    const origin = await startLargeOrigin();
    try {
      const token = await enterAsNewMember(ctx, service.newMobile());
      await seedWorkspace(token, { origin: origin.url, name: "Bench Space" });
      await openSeededRequest(ctx, origin.url);
      // One send before timing: the editor's code is then loaded as it is after any first use.
      await sendRound(ctx, 0, origin);
      const rounds = [];
      for (let round = 1; round <= ROUNDS; round++) rounds.push(await sendRound(ctx, round, origin));
      const load = loadavg()
        .map((n) => n.toFixed(2))
        .join(" ");
      const lines = [
        `50 MB JSON answer to its body drawn (median of ${ROUNDS}): ${median(rounds.map((r) => r.shownMs)).toFixed(0)} ms (target 2000); each: ${rounds.map((r) => r.shownMs).join(", ")}`,
        `worst key wait from the answer to 2 s after drawn (median of ${ROUNDS}): ${median(rounds.map((r) => r.worstKeyMs)).toFixed(0)} ms (target 100); each: ${rounds.map((r) => `${r.worstKeyMs} (${r.keys} keys)`).join(", ")}`,
        `from the origin's last byte to the body drawn (median of ${ROUNDS}): ${median(rounds.map((r) => r.fromLastByteMs)).toFixed(0)} ms (target 1500); worst key wait from then: ${median(rounds.map((r) => r.worstKeyFromLastByteMs)).toFixed(0)} ms (target 100)`,
        `load average at the end: ${load}`,
      ];
      process.stdout.write(`${lines.join("\n")}\n`);
    } finally {
      await origin.stop();
    }
  },
  { timeout: 900_000 },
);
