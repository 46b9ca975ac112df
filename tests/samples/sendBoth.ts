// One draft sent both ways, each to a fresh loopback echo server: by the program's engine
// (quvo-invoke, as a tab's Send assembles it) and by a code sample run as it stands.
import { execFile } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { promisify } from "node:util";
import { generateCodeSample } from "../../ui/request/code/generators";
import { resolveSampleRequest } from "../../ui/request/code/sampleRequest";
import { buildFinalUrl } from "../../ui/request/assembly/finalUrl";
import { buildRequestHeaders } from "../../ui/request/assembly/headers";
import { buildOutgoingBody } from "../../ui/request/assembly/outgoingBody";
import { substituteVariables } from "../../ui/request/assembly/variables";
import type { RequestDraft } from "../../ui/request/model/draft";
import { startEchoServer } from "./echoServer.mjs";
import { runnableLanguages } from "./languages.mjs";

const run = promisify(execFile);
const ROOT = resolve(import.meta.dirname, "../..");
export const INVOKE = process.env.QUVO_INVOKE ?? join(ROOT, process.env.BUILD || "build", "src/app/quvo-invoke");

export type Arrival = { method: string; target: string; headers: Array<[string, Buffer]>; body: Buffer };

export type Assembled = {
  method: string;
  url: string;
  headers: unknown;
  body: string | null;
  multipartParts?: unknown;
};

/** Sends an assembled request through quvo-invoke, as a tab's Send does; `data` holds its files. */
export async function sendAssembled(request: Assembled, requestId: string, data: string): Promise<void> {
  const args = {
    requestId,
    ...request,
    multipartParts: request.multipartParts ?? null,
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
}

/** What arrived when the program's engine sent the draft; fails unless exactly one request came. */
export async function sendWithProgram(draft: RequestDraft, requestId: string): Promise<Arrival> {
  const server = await startEchoServer();
  const data = mkdtempSync(join(tmpdir(), "quvo-samples-data-"));
  try {
    const substitute = (text: string) => substituteVariables(text, [{ name: "base", value: server.base }]);
    const body = buildOutgoingBody(draft, substitute);
    await sendAssembled(
      {
        method: draft.method,
        url: buildFinalUrl(draft.url, draft.params, substitute),
        headers: buildRequestHeaders(draft, substitute, body),
        body: body.body,
        multipartParts: body.multipartParts,
      },
      requestId,
      data,
    );
    if (server.arrived.length !== 1) throw new Error(`the program's send: ${server.arrived.length} requests arrived`);
    return server.arrived[0]!;
  } finally {
    rmSync(data, { recursive: true, force: true });
    await server.close();
  }
}

/** Runs the language's sample of the draft: what arrived, or why nothing (or more) did. */
export async function runSample(
  language: string,
  draft: RequestDraft,
): Promise<{ arrival?: Arrival; failure?: string; text: string }> {
  const spec = runnableLanguages[language as keyof typeof runnableLanguages] as {
    file: string;
    wrap?: (t: string) => string;
    run: string[][];
    env?: Record<string, string>;
  };
  const server = await startEchoServer();
  const dir = mkdtempSync(join(tmpdir(), `quvo-sample-${language}-`));
  const request = resolveSampleRequest(draft, [{ name: "base", value: server.base }])!;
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
