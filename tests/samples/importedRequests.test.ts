// A collection written for this test is imported by the local service's converter, and each
// imported request is sent by the program's own engine (quvo-invoke) to a loopback server that
// records what arrived: the bytes must be what the collection's request meant, and what could
// not be kept must be counted.
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { openDatabase } from "../../server/src/db/database.ts";
import { type ImportResult, readCollection } from "../../server/src/transfer/import.ts";
import { writeImport } from "../../server/src/transfer/importWriter.ts";
import { draftFromRequest, type KeyValueRow } from "../../ui/request";
import { assembleSend } from "../../ui/tabs/send/assembleSend";
import { startEchoServer } from "./echoServer.mjs";
import { type Arrival, INVOKE, sendAssembled } from "./sendBoth";

type Stored = Parameters<typeof draftFromRequest>[0] & { name: string; examples: Array<{ response: string }> };
type Folder = { name: string; requests: Stored[]; children: Folder[] };

const requestsOf = (folder: Folder): Stored[] => [...folder.requests, ...folder.children.flatMap(requestsOf)];

/** The fixture through the converter and back out as the service's tree answer. */
async function importFixture(): Promise<{ answer: ImportResult; requests: Stored[] }> {
  const db = openDatabase(":memory:");
  const now = new Date().toISOString();
  const owner = db.prepare("INSERT INTO members (mobile, name, created_at) VALUES (?, ?, ?)").run("0912", "Ann", now);
  const workspace = db
    .prepare("INSERT INTO workspaces (owner_id, name, slug, created_at, updated_at) VALUES (?, ?, ?, ?, ?)")
    .run(owner.lastInsertRowid, "Imports", "imports", now, now);
  const text = readFileSync(join(import.meta.dirname, "fixtures/wire.collection.json"), "utf8");
  const plan = await readCollection(JSON.parse(text));
  const { result: answer, project } = await writeImport(db, plan, {
    workspaceId: () => Number(workspace.lastInsertRowid),
  });
  const tree = JSON.parse(JSON.stringify(project)) as { folders: Folder[] };
  db.close();
  return { answer, requests: tree.folders.flatMap(requestsOf) };
}

/** The parts of a multipart body: each part's disposition line and its content. */
function multipartParts(arrival: Arrival): Array<[string, string]> {
  const type = arrival.headers.find(([name]) => name === "content-type")?.[1].toString() ?? "";
  const boundary = /boundary=([^;]+)/.exec(type)?.[1];
  if (!boundary) return [];
  return arrival.body
    .toString("latin1")
    .split(`--${boundary}`)
    .slice(1, -1)
    .map((part) => {
      const [head, content] = part.replace(/^\r\n/, "").replace(/\r\n$/, "").split("\r\n\r\n");
      const disposition = head!.split("\r\n").find((line) => /^content-disposition:/i.test(line)) ?? "";
      return [disposition.replace(/^content-disposition:\s*/i, ""), content ?? ""];
    });
}

describe("an imported collection sends what it meant", () => {
  const files = mkdtempSync(join(tmpdir(), "quvo-import-files-"));
  const data = mkdtempSync(join(tmpdir(), "quvo-import-data-"));
  let imported: ReturnType<typeof importFixture>;
  const arrived = new Map<string, Arrival>();
  const failures = new Map<string, string>();
  /** What arrived for the request of this name; its send's failure fails the case. */
  const arrival = (name: string) => {
    expect(failures.get(name), name).toBeUndefined();
    return arrived.get(name)!;
  };

  beforeAll(async () => {
    if (!existsSync(INVOKE)) throw new Error(`no ${INVOKE}: build the native side first (make native)`);
    writeFileSync(join(files, "a.txt"), "first file");
    writeFileSync(join(files, "b.txt"), "second file");
    imported = await importFixture();
    const server = await startEchoServer();
    try {
      for (const record of imported.requests) {
        const draft = draftFromRequest(record);
        // The project's variables, with the origin pointed at the recording server.
        const envs = [
          { name: "origin", value: server.base },
          { name: "apiKey", value: "k-1 2" },
        ];
        // The member picks each named file with Browse.
        const choose = (fields: KeyValueRow[]) =>
          fields.map((f) => (f.fieldType === "file" ? { ...f, filePath: join(files, f.value) } : f));
        const assembled = assembleSend(draft, envs, choose);
        if (!assembled.ok) {
          failures.set(record.name, assembled.message);
          continue;
        }
        const { request } = assembled;
        const before = server.arrived.length;
        try {
          await sendAssembled({ ...request, body: request.body || null }, "import-" + record.name, data);
        } catch (error) {
          failures.set(record.name, (error as { stderr?: string }).stderr || String(error));
          continue;
        }
        if (server.arrived.length !== before + 1)
          failures.set(record.name, `${server.arrived.length - before} arrived`);
        arrived.set(record.name, server.arrived.at(-1)!);
      }
    } finally {
      await server.close();
    }
  }, 300_000);

  afterAll(() => {
    rmSync(files, { recursive: true, force: true });
    rmSync(data, { recursive: true, force: true });
  });

  const header = (arrival: Arrival, name: string) =>
    arrival.headers.find(([n]) => n === name)?.[1].toString("latin1") ?? null;

  test.each<[string, string, string, string | null, string, Record<string, string>?]>([
    ["Key in query", "GET", "/keyed?page=1&api_key=k-1+2", null, ""],
    ["Key in header", "GET", "/headed", null, "", { "x-key": "h-1" }],
    ["XML order", "POST", "/orders", "application/xml", '<order id="7"><item>tea</item></order>'],
    ["Plain note", "PUT", "/notes/1", "text/plain", "hello there"],
    ["Typed XML", "POST", "/typed", "text/xml; charset=utf-8", "<a/>"],
    ["JSON without a language", "POST", "/json", "application/json", '{"n":1.0}'],
    [
      "GraphQL",
      "POST",
      "/graphql",
      "application/json",
      '{"query":"query User($id: ID!) {\\n  user(id: $id) { name }\\n}","variables":{"id":12345678901234567890,"ratio":1.0}}',
    ],
    ["Debug flag", "GET", "/flags?debug&v=2", null, ""],
    ["Path variable", "GET", "/users/7", null, ""],
    ["File body", "POST", "/raw-file", null, ""],
  ])("%s", (name, method, target, contentType, body, extra = {}) => {
    const seen = arrival(name);
    expect({ method: seen.method, target: seen.target }).toEqual({ method, target });
    expect(header(seen, "content-type")).toBe(contentType);
    expect(seen.body.toString("latin1")).toBe(body);
    for (const [key, value] of Object.entries(extra)) expect(header(seen, key)).toBe(value);
  });

  test("a part naming two files sends both under its key", () => {
    const seen = arrival("Two files");
    expect(header(seen, "content-type")).toMatch(/^multipart\/form-data; boundary=/);
    expect(multipartParts(seen)).toEqual([
      ['form-data; name="docs"; filename="a.txt"', "first file"],
      ['form-data; name="docs"; filename="b.txt"', "second file"],
      ['form-data; name="note"', "hi"],
    ]);
  });

  test("what could not be kept is counted, and an example keeps its repeated headers", () => {
    expect(imported.answer.lostAuth).toEqual({});
    expect(imported.answer.leftOut).toEqual({
      scripts: imported.requests.length,
      requestDescriptions: 1,
      folderDescriptions: 1,
      fileBodies: 1,
      pathVariables: 1,
      graphqlBodies: 1,
      apiKeysInQuery: 1,
    });
    const example = imported.requests.find((r) => r.name === "File body")!.examples[0]!;
    expect(JSON.parse(example.response).headers).toEqual({ "Set-Cookie": "a=1, b=2, c=3" });
  });
});
