// The end of `make test`: for each failed step, its failing tests and the first line of each
// one's failure, read from the step's log, so that the bottom of a CI log says what broke.
//   node tools/failed-tests.mjs [--limit MINUTES] [--stopped] LOG [[--stopped] LOG ...]
// The layer is the log's name without ".log"; --stopped marks the next log's step as stopped by
// the time limit. Whatever goes wrong here, the exit status is 0: it only ever adds words to a
// run that already failed.
import { closeSync, openSync, readSync, fstatSync } from "node:fs";
import { basename, resolve } from "node:path";

const MAX_LINES = 10; // per step
const MAX_WIDTH = 220;
const MAX_READ = 32 << 20; // a huge log is read from its end, where the runners' summaries are
const MAX_LINE = 4000; // longer lines (a minified bundle, a dumped body) are cut: no regex crawls
const ROOT = resolve(import.meta.dirname, "..");

const ANSI = /\x1b\[[0-?]*[ -/]*[@-~]|\x1b\][^\x07\x1b]*(?:\x07|\x1b\\)|\x1b[@-Z\\-_]/g;

function logLines(text) {
  return text.split("\n").map((raw) => {
    // A line rewritten in place (progress output) shows what was written last.
    const line = raw.replace(ANSI, "").replace(/\r+$/, "");
    return line
      .slice(line.lastIndexOf("\r") + 1)
      .slice(0, MAX_LINE)
      .trimEnd();
  });
}

const shortPath = (p) => p.replace(/^file:\/\//, "").replace(`${ROOT}/`, "");
const isBlank = (l) => l.trim() === "";
// The first line from `from` on that is not blank, or undefined.
function nextSaid(lines, from) {
  for (let i = from; i < lines.length; i++) if (!isBlank(lines[i])) return lines[i];
  return undefined;
}

// Lines that say only that something failed, not what.
const NOISE = [
  /^make(\[\d+\])?: \*\*\*/,
  /^make(\[\d+\])?: (Leaving|Entering) directory/,
  /^Errors while running CTest/,
  /^\s*[-=_⎯─*#~.]{3,}\s*$/,
  /^npm (ERR!|error) (code|path|command|workspace|location|signal|errno|A complete log)/,
  /^\s*(at |node:internal)/,
  /^ninja: build stopped/,
  /^Terminated$/,
  /^\s*[{}[\]()]+[,;]?\s*$/,
];
const meaningful = (l) => !isBlank(l) && !NOISE.some((re) => re.test(l));

function lastMeaningful(lines) {
  // The end-to-end harness appends the service's log after the journeys' own output.
  const cut = lines.findIndex((l) => l.startsWith("--- local service log"));
  const own = cut > 0 ? lines.slice(0, cut) : lines;
  for (let i = own.length - 1; i >= 0; i--) if (meaningful(own[i])) return own[i].trim();
  return "(the log is empty)";
}

// The first line of a failure, from the first of `lines` after `from` that says something; a
// line that only introduces the next (ends in ":", or gtest's "Failed") takes that one along.
function failureText(lines, from, stop = () => false) {
  const said = [];
  for (let i = from; i < lines.length && said.length < 2; i++) {
    if (stop(lines[i])) break;
    if (!isBlank(lines[i])) said.push(lines[i].trim());
  }
  if (said.length === 0) return "";
  let text = said[0];
  if (text === "Failed" && said[1]) text = said[1];
  else if (text.endsWith(":") && said[1]) text += ` ${said[1]}`;
  return text.replace(/^'(.*)'$/, "$1");
}

// A sanitizer's report: its SUMMARY line names the place; without it, its ERROR line.
function sanitizerReport(lines) {
  const summary = lines.find((l) => /^SUMMARY: \w+Sanitizer: /.test(l));
  if (summary)
    return shortPath(
      summary
        .slice(9)
        .replace(/ \(BuildId: \w+\)/g, "")
        .replace(/ \(\S+\+0x[0-9a-f]+\)/g, ""),
    ).replace(/ \/\S+/g, (p) => ` ${shortPath(p.slice(1))}`);
  const error = lines.find((l) => /ERROR: \w+Sanitizer/.test(l)) ?? lines[0];
  return error.replace(/^.*?ERROR: /, "").replace(/ on (unknown )?address .*$/, "");
}

// gtest spreads its comparisons over lines ("Expected equality of these values:", each side
// indented with its "Which is:"; "Value of:" with "Actual:" and "Expected:"): put on one.
function gtestText(lines, from, stop) {
  const said = [];
  for (let i = from; i < lines.length && said.length < 12 && !stop(lines[i]); i++)
    if (!isBlank(lines[i])) said.push(lines[i]);
  if (said[0] === "Expected equality of these values:") {
    const sides = [];
    for (const l of said.slice(1)) {
      const which = /^\s{4,}Which is: (.*)$/.exec(l);
      if (which && sides.length) sides[sides.length - 1] += ` (${which[1]})`;
      else if (/^ {2}\S/.test(l) && sides.length < 2) sides.push(l.trim());
      else if (!/^\s/.test(l)) break;
    }
    if (sides.length === 2) return `expected ${sides[0]} == ${sides[1]}`;
  }
  const value = /^Value of: (.*)$/.exec(said[0] ?? "");
  if (value) {
    const actual = said.find((l) => /^\s*Actual: /.test(l))?.replace(/^\s*Actual: /, "");
    const expected = said.find((l) => /^Expected: /.test(l))?.slice(10);
    if (actual !== undefined && expected !== undefined) return `${value[1]} is ${actual}, expected ${expected}`;
  }
  return failureText(lines, from, stop);
}

// ctest (--output-on-failure): each test's output follows its status line; the list of failed
// tests comes last, unless the run was stopped first.
const CTEST_STATUS = /^\s*\d+\/\d+ Test\s+#(\d+): (\S+) \.*\s*(.*?)\s+([\d.]+) sec$/;
const CTEST_LISTED = /^\s+(\d+) - (.+) \(([^)]+)\)$/;

function ctestFailure(block, status, seconds) {
  for (let i = 0; i < block.length; i++) {
    const l = block[i];
    let m;
    if (/==\d+==\s*ERROR: \w+Sanitizer/.test(l)) return sanitizerReport(block.slice(i));
    if ((m = /^(.*?:\d+(?::\d+)?): runtime error: (.*)$/.exec(l))) return `${shortPath(m[1])}: runtime error: ${m[2]}`;
    if ((m = /^(.*?:\d+|unknown file): Failure$/.exec(l))) {
      const stop = (x) => /^\[ {2}(FAILED|RUN|\s+OK) {2}\]/.test(x) || /: Failure$/.test(x);
      const text = gtestText(block, i + 1, stop);
      return m[1] === "unknown file" ? text : `${shortPath(m[1])}: ${text}`;
    }
  }
  if (/Timeout/.test(status)) return seconds === "?" ? "timed out" : `timed out after ${seconds} s`;
  const tail = block.filter((l) => meaningful(l) && !/^\[[ =-]+|^Running main\(\)|^Note: Google Test filter/.test(l));
  // "***Failed", "Subprocess aborted***Exception:", "***Exception: SegFault", or the list's word.
  const reason = status.replace(/\*+|Exception:/g, " ").trim() || "failed";
  return tail.length ? `${reason}: ${tail.at(-1).trim()}` : reason;
}

function parseCtest(lines) {
  const tests = new Map(); // number -> { name, status, seconds, block }
  const before = new Map(); // number -> what came between its "Start" and its status ("Not Run"'s why)
  let current = null;
  for (const l of lines) {
    const m = CTEST_STATUS.exec(l);
    const start = /^\s+Start\s+(\d+): /.exec(l);
    if (m) {
      current = [...(before.get(m[1]) ?? [])];
      tests.set(m[1], { name: m[2], status: m[3], seconds: m[4], block: current });
    } else if (start) {
      current = [];
      before.set(start[1], current);
    } else if (/^\d+% tests passed/.test(l) || /^The following tests FAILED:/.test(l)) {
      current = null;
    } else current?.push(l);
  }
  const listAt = lines.findIndex((l) => l.startsWith("The following tests FAILED:"));
  const failed = [];
  if (listAt >= 0) {
    for (const l of lines.slice(listAt + 1)) {
      const m = CTEST_LISTED.exec(l);
      if (!m) break;
      const t = tests.get(m[1]) ?? { name: m[2], status: m[3], seconds: "?", block: [] };
      failed.push({ name: m[2], reason: ctestFailure(t.block, m[3], t.seconds) });
    }
  } else {
    for (const t of tests.values())
      if (t.status.includes("***")) failed.push({ name: t.name, reason: ctestFailure(t.block, t.status, t.seconds) });
  }
  return failed;
}

// node --test --test-reporter=spec: the "✖ failing tests:" block lists each failed test after
// "test at <file>:<line>:<col>"; a run stopped before that block has only the streamed results.
const NODE_RESULT = /^(\s*)✖ (.+) \([\d.]+m?s\)$/;
const SUBTESTS_FAILED = /^'?\d+ subtests? failed'?$/;

function parseNodeTest(lines) {
  const blockAt = lines.findIndex((l) => /^✖ failing tests:$/.test(l));
  const from = blockAt >= 0 ? blockAt + 1 : 0;
  const failed = [];
  let file = "";
  for (let i = from; i < lines.length; i++) {
    const at = /^test at (.+?):\d+:\d+$/.exec(lines[i]);
    if (at) {
      file = basename(at[1]);
      continue;
    }
    const m = NODE_RESULT.exec(lines[i]);
    if (!m) continue;
    const indent = m[1].length;
    // Its failure is the text indented under it; a suite's line has none of its own.
    const next = nextSaid(lines, i + 1);
    if (!next || next.search(/\S/) <= indent || /^\s*[✖✔▶﹣ℹ]/.test(next)) continue;
    const reason = failureText(lines, i + 1);
    if (SUBTESTS_FAILED.test(reason)) continue;
    failed.push({ name: blockAt >= 0 && file ? `${file} > ${m[2]}` : m[2], reason });
    file = "";
  }
  return failed;
}

// Vitest's "FAIL  file > suite > name" lines (several in a row share the error that follows),
// its unhandled errors, and the browser runner's "FAIL file" followed by the error's stack.
function parseFailLines(lines) {
  const failed = [];
  const pending = [];
  for (let i = 0; i < lines.length; i++) {
    const m = /^\s*FAIL\s+(.+?)\s*$/.exec(lines[i]);
    if (m) {
      pending.push(m[1].replace(/\s+\[ .+ \]$/, ""));
      if (/^\s*FAIL\s/.test(nextSaid(lines, i + 1) ?? "")) continue;
      const reason = failureText(lines, i + 1, (l) => /^\s*FAIL\s/.test(l) || /^\s*ok\s{2,}/.test(l));
      for (const name of pending.splice(0)) failed.push({ name, reason: reason || "failed" });
      continue;
    }
    const u = /^[⎯\s]*Unhandled (Error|Rejection)[⎯\s]*$/.exec(lines[i]);
    if (u) {
      let file = "";
      for (let j = i + 1; j < lines.length && j < i + 200 && !file; j++)
        file = /^This error originated in "([^"]+)"/.exec(lines[j])?.[1] ?? "";
      failed.push({
        name: `${file ? `${file} ` : ""}(unhandled ${u[1].toLowerCase()})`,
        reason: failureText(lines, i + 1),
      });
    }
  }
  // Vitest stopped before its report: the failed tests it streamed (× name under ❯ file).
  if (failed.length === 0) {
    let file = "";
    for (const l of lines) {
      const f = /^\s*❯ (\S+\.[cm]?[jt]sx?) \(/.exec(l);
      if (f) file = f[1];
      const x = /^\s*× (.+?)(?: \d+ms)?$/.exec(l);
      if (x && file) failed.push({ name: `${file} > ${x[1]}`, reason: "failed (no report: the run did not finish)" });
    }
  }
  return failed;
}

// tools/run-fuzz.sh: "fuzz: <target> FAILED (...)" followed by the sanitizer's lines.
function parseFuzz(lines) {
  const failed = [];
  for (let i = 0; i < lines.length; i++) {
    const m = /^fuzz: (\S+) FAILED/.exec(lines[i]);
    if (m) {
      const end = lines.findIndex((l, j) => j > i && /^fuzz: /.test(l));
      const report = lines.slice(i + 1, end < 0 ? undefined : end).filter((l) => !isBlank(l));
      const sanitizer = report.some((l) => /Sanitizer/.test(l));
      const reason = sanitizer ? sanitizerReport(report) : (report[0] ?? "").replace(/^==\d+==\s*/, "");
      failed.push({ name: m[1], reason: reason || "failed" });
    }
  }
  return failed;
}

// ESLint's "stylish" report: a file's path, then "  line:col  error  message  rule" under it;
// Prettier's "[warn] file" lines.
function parseLint(lines) {
  const failed = [];
  let file = "";
  for (const l of lines) {
    if (/^\/\S+$/.test(l)) file = shortPath(l);
    const m = /^\s+(\d+:\d+)\s+(error|warning)\s+(.+?)(?:\s{2,}(\S+))?$/.exec(l);
    if (m && file) failed.push({ name: `${file}:${m[1]}`, reason: `${m[3]}${m[4] ? ` (${m[4]})` : ""}` });
  }
  const warned = lines.filter((l) => /^\[warn\] /.test(l)).map((l) => l.slice(7));
  const verdict = warned.findLast((w) => /^Code style issues/.test(w));
  for (const w of warned)
    if (!/^Code style issues/.test(w)) failed.push({ name: w, reason: verdict ?? "not formatted" });
  return failed;
}

// Compilers, clang-format, tsc and the style check: "<file>:<line>[:<col>]: [error: ]message",
// once for each place (a header's error repeats in every file that includes it).
function parseDiagnostics(lines) {
  const seen = new Set();
  const failed = [];
  const add = (name, reason) => {
    if (seen.has(`${name}:${reason}`)) return;
    seen.add(`${name}:${reason}`);
    failed.push({ name, reason });
  };
  for (let i = 0; i < lines.length; i++) {
    const l = lines[i];
    let m;
    if ((m = /^(\S+?):(\d+)(?::(\d+))?: (?:fatal )?error: (.+)$/.exec(l))) {
      if (/code should be clang-formatted/.test(m[4]))
        add(`${shortPath(m[1])}:${m[2]}`, "code should be clang-formatted");
      else add(`${shortPath(m[1])}:${m[2]}${m[3] ? `:${m[3]}` : ""}`, `error: ${m[4]}`);
    } else if ((m = /^(\S+?)\((\d+),(\d+)\): error (TS\d+: .+)$/.exec(l))) {
      add(`${shortPath(m[1])}:${m[2]}:${m[3]}`, `error ${m[4]}`);
    } else if ((m = /^(ui\/\S+?):(\d+): (.+ has no rule in the built style sheet)$/.exec(l))) {
      add(`${m[1]}:${m[2]}`, m[3]);
    } else if ((m = /^CMake Error(?: at (\S+))?/.exec(l))) {
      add(m[1] ? shortPath(m[1]) : "CMake", failureText(lines, i + 1) || l);
    }
  }
  // clang-format names every place in a file: its first is enough.
  const files = new Set();
  return failed.filter((f) => {
    if (f.reason !== "code should be clang-formatted") return true;
    const file = f.name.replace(/:\d+$/, "");
    if (files.has(file)) return false;
    files.add(file);
    return true;
  });
}

// No place named: the first error the tools printed (a linker's, Vite's, npm's).
function parseFirstError(lines) {
  const at = lines.findIndex((l) => /\berror\b:|undefined reference to|^error during build/i.test(l) && meaningful(l));
  if (at < 0) return [];
  return [{ name: "", reason: failureText(lines, at) }];
}

const PARSERS = [parseCtest, parseNodeTest, parseFailLines, parseFuzz, parseLint, parseDiagnostics, parseFirstError];

function summarize(layer, text, { stopped = false, limit = "", path = "" } = {}) {
  const lines = logLines(text);
  let failed = [];
  for (const parse of PARSERS) {
    failed = parse(lines);
    if (failed.length > 0) break;
  }
  const out = [];
  const limitText = limit ? `after ${limit} minutes` : "by the time limit";
  if (stopped) out.push({ name: "", reason: `stopped ${limitText}; its log ends: ${lastMeaningful(lines)}` });
  if (failed.length === 0 && !stopped) out.push({ name: "", reason: lastMeaningful(lines) });
  const room = MAX_LINES - out.length;
  const shown = failed.length > room ? failed.slice(0, room - 1) : failed;
  out.push(...shown);
  if (shown.length < failed.length)
    out.push({ name: "", reason: `and ${failed.length - shown.length} more (${path})` });
  return out.map(({ name, reason }) => {
    const line = `${layer.padEnd(10)} ${name ? `${name}: ` : ""}${reason || "failed"}`;
    return line.length > MAX_WIDTH ? `${line.slice(0, MAX_WIDTH - 1)}…` : line;
  });
}

function readLog(path) {
  const fd = openSync(path, "r");
  try {
    const size = fstatSync(fd).size;
    const length = Math.min(size, MAX_READ);
    const buffer = Buffer.alloc(length);
    readSync(fd, buffer, 0, length, size - length);
    return buffer.toString("utf8");
  } finally {
    closeSync(fd);
  }
}

function main(args) {
  let limit = "";
  let stopped = false;
  for (let i = 0; i < args.length; i++) {
    if (args[i] === "--limit") limit = args[++i] ?? "";
    else if (args[i] === "--stopped") stopped = true;
    else {
      const layer = basename(args[i]).replace(/\.log$/, "");
      try {
        for (const line of summarize(layer, readLog(args[i]), { stopped, limit, path: args[i] })) console.log(line);
      } catch (error) {
        console.log(`${layer.padEnd(10)} (no summary: ${error.message}; see ${args[i]})`);
      }
      stopped = false;
    }
  }
}

try {
  main(process.argv.slice(2));
} catch (error) {
  console.log(`(no summary of the failures: ${error.message})`);
}
process.exitCode = 0;
