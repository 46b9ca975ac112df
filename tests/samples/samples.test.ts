// Every code sample whose language runs here is run against a loopback server that records what
// arrived, next to the program's own engine (quvo-invoke) sending the same draft; both must put
// the same method, target, headers and body bytes on the wire. A sample that cannot send a value
// must fail loudly, never send something else, and only where listed below with the reason.
import { existsSync } from "node:fs";
import { availableParallelism } from "node:os";
import { buildRequestHeaders } from "../../ui/request/assembly/headers";
import { buildOutgoingBody } from "../../ui/request/assembly/outgoingBody";
import { hostileCases } from "../../ui/test-support/request/hostileDrafts";
import { runnableLanguages } from "./languages.mjs";
import { INVOKE, runSample, sendWithProgram, type Arrival } from "./sendBoth";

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
    program = await Promise.all(hostileCases.map((c, i) => sendWithProgram(c.draft, "sample-" + i)));
    samples = await pool(
      pairs.map(
        ({ caseIndex, language }) =>
          () =>
            runSample(language, hostileCases[caseIndex]!.draft),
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
