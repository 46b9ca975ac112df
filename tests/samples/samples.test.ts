// Every code sample whose language runs here is run against a loopback server that records what
// arrived, next to the program's own engine (quvo-invoke) sending the same draft; both must put
// the same method, target, headers and body bytes on the wire. A sample that cannot send a value
// must fail loudly, never send something else, and only where listed below with the reason.
import { execFile } from "node:child_process";
import { existsSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { availableParallelism, tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { promisify } from "node:util";
import { generateCodeSample } from "../../ui/request/code/generators";
import { resolveSampleRequest } from "../../ui/request/code/sampleRequest";
import { buildFinalUrl } from "../../ui/request/assembly/finalUrl";
import { buildRequestHeaders } from "../../ui/request/assembly/headers";
import { buildOutgoingBody } from "../../ui/request/assembly/outgoingBody";
import { substituteVariables } from "../../ui/request/assembly/variables";
import { hostileCases } from "../../ui/request/testing/hostileDrafts";
import { startEchoServer } from "./echoServer.mjs";
import { runnableLanguages } from "./languages.mjs";

const run = promisify(execFile);
const ROOT = resolve(import.meta.dirname, "../..");
const INVOKE = process.env.QUVO_INVOKE ?? join(ROOT, process.env.BUILD || "build", "src/app/quvo-invoke");

/** Headers a client adds by itself for the connection; the program's own are in the second list. */
const CLIENT_HEADERS = new Set([
  "host",
  "user-agent",
  "accept",
  "accept-encoding",
  "accept-language",
  "connection",
  "content-length",
  "transfer-encoding",
  "expect",
  "sec-fetch-mode",
  "keep-alive",
]);
const PROGRAM_HEADERS = new Set(["host", "user-agent", "accept", "content-length", "quvo"]);

/** (case, language) pairs whose sample cannot send the draft, and why. */
const CANNOT_SEND: Record<string, string> = {
  "header names and values/java": "Java's HttpClient sends header values in ASCII only: it throws for the emoji",
  "header names and values/csharp": "Mono's HttpClient refuses header values beyond ASCII",
};

/** Languages whose client rewrites the target into an equivalent form, and how. */
const UNRESERVED_ESCAPE = /%(4[1-9A-F]|5[0-9A]|6[1-9A-F]|7[0-9A]|3[0-9]|2D|2E|5F|7E)/gi;
const MONO_URI_ESCAPE = /%(21|27|28|29|2A)/gi;
const decodeWith = (escapes: RegExp) => (target: string) =>
  target.replace(escapes, (_m, hex: string) => String.fromCharCode(parseInt(hex, 16)));
const TARGET_REWRITE: Record<string, (target: string) => string> = {
  // requests decodes percent-escapes of unreserved characters, which RFC 3986 counts as equal.
  python: decodeWith(UNRESERVED_ESCAPE),
  // Mono's System.Uri (the .NET Debian has) also decodes those of ! ' ( ) *; .NET itself keeps them.
  csharp: (target) => decodeWith(MONO_URI_ESCAPE)(decodeWith(UNRESERVED_ESCAPE)(target)),
};

type Arrival = { method: string; target: string; headers: Array<[string, Buffer]>; body: Buffer };

async function sendWithProgram(caseIndex: number): Promise<Arrival> {
  const server = await startEchoServer();
  const data = mkdtempSync(join(tmpdir(), "quvo-samples-data-"));
  try {
    const substitute = (text: string) => substituteVariables(text, [{ name: "base", value: server.base }]);
    const draft = hostileCases[caseIndex]!.draft;
    const body = buildOutgoingBody(draft, substitute);
    const args = {
      requestId: "sample-" + caseIndex,
      method: draft.method,
      url: buildFinalUrl(draft.url, draft.params, substitute),
      headers: buildRequestHeaders(draft, substitute, body),
      body: body.body,
      multipartParts: null,
      useSystemProxy: false,
      customProxyUrl: null,
      customProxyUsername: null,
      customProxyPassword: null,
      logRequest: false,
    };
    await run(INVOKE, ["send_http_request", JSON.stringify(args)], {
      timeout: 60_000,
      env: { ...process.env, XDG_DATA_HOME: data },
    });
    expect(server.arrived).toHaveLength(1);
    return server.arrived[0]!;
  } finally {
    rmSync(data, { recursive: true, force: true });
    await server.close();
  }
}

async function runSample(
  language: string,
  caseIndex: number,
): Promise<{ arrival?: Arrival; failure?: string; text: string }> {
  const spec = runnableLanguages[language as keyof typeof runnableLanguages] as {
    file: string;
    wrap?: (t: string) => string;
    run: string[][];
    env?: Record<string, string>;
  };
  const server = await startEchoServer();
  const dir = mkdtempSync(join(tmpdir(), `quvo-sample-${language}-`));
  const request = resolveSampleRequest(hostileCases[caseIndex]!.draft, [{ name: "base", value: server.base }])!;
  const text = generateCodeSample(language, request);
  try {
    writeFileSync(join(dir, spec.file), spec.wrap ? spec.wrap(text) : text);
    for (const [command, ...args] of spec.run) {
      await run(command!, args, { cwd: dir, timeout: 60_000, env: { ...process.env, ...spec.env } });
    }
    return server.arrived.length === 1
      ? { arrival: server.arrived[0]!, text }
      : { failure: `${server.arrived.length} requests arrived`, text };
  } catch (error) {
    const e = error as { stderr?: string; message: string };
    return {
      failure: (e.stderr || e.message).slice(0, 2000),
      text,
      ...(server.arrived[0] ? { arrival: server.arrived[0] } : {}),
    };
  } finally {
    rmSync(dir, { recursive: true, force: true });
    await server.close();
  }
}

/** The arrival as the draft asked for it: the headers a client or the program adds by itself left out. */
function asAsked(arrival: Arrival, added: Set<string>, asked: Set<string>) {
  const headers = arrival.headers.filter(([name]) => asked.has(name) || !added.has(name));
  return {
    method: arrival.method,
    target: arrival.target,
    headers: headers.map(([name, value]) => name + ": " + value.toString("hex")).sort(),
    body: arrival.body.toString("hex"),
  };
}

/** Runs the tasks with at most `limit` at once. */
async function pool<T>(tasks: Array<() => Promise<T>>, limit: number): Promise<T[]> {
  const results: T[] = [];
  let next = 0;
  await Promise.all(
    Array.from({ length: limit }, async () => {
      while (next < tasks.length) {
        const index = next++;
        results[index] = await tasks[index]!();
      }
    }),
  );
  return results;
}

const languages = Object.keys(runnableLanguages);
const pairs = hostileCases.flatMap((_c, caseIndex) => languages.map((language) => ({ caseIndex, language })));

describe("code samples send what the program sends", () => {
  let program: Arrival[] = [];
  let samples: Array<{ arrival?: Arrival; failure?: string; text: string }> = [];

  beforeAll(async () => {
    if (!existsSync(INVOKE)) throw new Error(`no ${INVOKE}: build the native side first (make native)`);
    program = await Promise.all(hostileCases.map((_c, i) => sendWithProgram(i)));
    samples = await pool(
      pairs.map(
        ({ caseIndex, language }) =>
          () =>
            runSample(language, caseIndex),
      ),
      Math.max(2, Math.min(6, availableParallelism())),
    );
  }, 600_000);

  test.each(pairs.map((pair, index) => ({ ...pair, index, name: hostileCases[pair.caseIndex]!.name })))(
    "$name in $language",
    ({ caseIndex, language, index, name }) => {
      const sample = samples[index]!;
      const reason = CANNOT_SEND[name + "/" + language];
      const asked = new Set(
        Object.keys(
          buildRequestHeaders(
            hostileCases[caseIndex]!.draft,
            (t) => t,
            buildOutgoingBody(hostileCases[caseIndex]!.draft, (t) => t),
          ),
        ),
      );
      const expected = asAsked(program[caseIndex]!, PROGRAM_HEADERS, asked);
      if (reason) {
        expect(sample.arrival, `${reason}, so it must not send anything`).toBeUndefined();
        expect(sample.failure).toBeTruthy();
        return;
      }
      expect(sample.failure, sample.text).toBeUndefined();
      const rewrite = TARGET_REWRITE[language];
      if (rewrite) expected.target = rewrite(expected.target);
      expect(asAsked(sample.arrival!, CLIENT_HEADERS, asked), sample.text).toEqual(expected);
    },
  );
});
