import { subscribe, unsubscribe } from "node:diagnostics_channel";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { MAX_IMPORT_ENTRIES, MAX_IMPORT_VALUES, MAX_KEYS_PER_OBJECT, MAX_VALUES_PER_ENTRY } from "../src/limits.ts";
import { type TestService, call, signIn, startTestService } from "./harness.ts";

let service: TestService;
let token: string;
let wsId: number;
const api = (method: string, path: string, body?: unknown) => call(service, method, path, { token, body });

beforeAll(async () => {
  service = await startTestService();
  token = (await signIn(service)).token;
  wsId = (await api("POST", "/workspaces", { name: "Heavy" })).body.data.id;
});
afterAll(() => service.stop());

const keys = (n: number) => Object.fromEntries(Array.from({ length: n }, (_, i) => [`k${i}`, i]));
// A collection of `folders` folders holding `perFolder` requests each, of `headers` headers.
const collectionOf = (folders: number, perFolder: number, headers = 1) => ({
  info: { name: "Large" },
  item: Array.from({ length: folders }, (_, f) => ({
    name: `Folder ${f}`,
    item: Array.from({ length: perFolder }, (_, r) => ({
      name: `Request ${f}.${r}`,
      request: {
        method: "GET",
        url: `https://api.test/${f}/${r}?page=1`,
        header: Array.from({ length: headers }, (_, h) => ({ key: `X-${h}`, value: "json" })),
      },
    })),
  })),
});
const headerRows = (n: number) => Array.from({ length: n }, (_, h) => ({ key: `X-${h}`, value: "v" }));

describe("keys per object in a request body", () => {
  const over = MAX_KEYS_PER_OBJECT + 1;
  it.each([
    ["the body itself", "/workspaces", { name: "Crowded", ...keys(over) }, "body"],
    ["a field of the body", "/workspaces", { name: "Crowded", extra: keys(over) }, "extra"],
    [
      "an object deep inside a collection",
      `/workspace/{ws}/import`,
      { info: { name: "C" }, item: [{ name: "R", request: { method: "GET", url: "u", auth: keys(over) } }] },
      "item.0.request.auth",
    ],
    ["a key written with escapes", "/workspaces", { name: "Crowded", 'we"ird.\u00e9': keys(over) }, 'we"ird.\u00e9'],
  ])("refuses one too many keys in %s, naming the field", async (_case, path, body, field) => {
    const answer = await api("POST", path.replace("{ws}", String(wsId)), body);
    expect(answer.status).toBe(422);
    expect(Object.keys(answer.body.errors)).toEqual([field]);
    expect(answer.body.errors[field][0]).toContain(`more than ${MAX_KEYS_PER_OBJECT} keys`);
  });

  it("takes an object at the limit, and keys of sibling objects are counted apart", async () => {
    const many = { a: keys(MAX_KEYS_PER_OBJECT - 1), b: keys(MAX_KEYS_PER_OBJECT - 1) };
    const answer = await api("POST", "/workspaces", { name: "Full", ...many });
    expect(answer.status).toBe(201);
    // Arrays are not objects: a long list of small objects passes.
    const list = await api("POST", "/workspaces", {
      name: "Listed",
      rows: Array.from({ length: over }, (_, i) => ({ i })),
    });
    expect(list.status).toBe(201);
  });
});

describe("a large import", () => {
  // Each too much to read in one turn or to write in one transaction, however small in bytes.
  it.each([
    ["more entries than the service takes", collectionOf(1, MAX_IMPORT_ENTRIES), "item"],
    ["more values than the service takes", collectionOf(10, 100, Math.ceil(MAX_IMPORT_VALUES / 3000)), "item"],
    [
      "a request of too many values",
      { info: { name: "C" }, item: [{ name: "F", item: [{ request: { url: "u", header: headerRows(700) } }] }] },
      "item.0.item.0",
    ],
    [
      "a folder of too many values of its own",
      { info: { name: "C" }, item: [{ name: "F", variable: headerRows(700), item: [] }] },
      "item.0",
    ],
    [
      "collection settings of too many values",
      { info: { name: "C" }, variable: headerRows(700), item: [] },
      "collection",
    ],
  ])("refuses %s, naming where, and keeps nothing", async (_case, body, field) => {
    const answer = await api("POST", `/workspace/${wsId}/import`, body);
    expect(answer.status).toBe(422);
    expect(Object.keys(answer.body.errors)).toEqual([field]);
    const projects = (await api("GET", `/workspaces/${wsId}`)).body.data.projects ?? [];
    expect(projects).toEqual([]);
  });

  it("takes a request right at the values limit", async () => {
    // name, request, url, header, and per row the row, its key and its value
    const rows = Math.floor((MAX_VALUES_PER_ENTRY - 4) / 3);
    const body = { info: { name: "Wide" }, item: [{ name: "R", request: { url: "u", header: headerRows(rows) } }] };
    const answer = await api("POST", `/workspace/${wsId}/import`, body);
    expect(answer.status).toBe(201);
    await api("DELETE", `/workspace/${wsId}/projects/${answer.body.data.projectId}`);
  });

  it("answers an unrelated call while the largest import it takes is still under way", async () => {
    const folders = 49;
    const perFolder = Math.floor(MAX_IMPORT_ENTRIES / folders) - 1;
    const other = (await signIn(service)).token;
    // The service's own order of events: the import's handler starts (its body is in), another
    // member's call goes out and is answered, and only then does the import's handler finish.
    const order: string[] = [];
    let unrelated: Promise<unknown> | null = null;
    const isImport = (message: unknown) => (message as { route: { url: string } }).route.url.endsWith("/import");
    const onStart = (message: unknown) => {
      if (!isImport(message) || unrelated) return;
      unrelated = call(service, "GET", "/workspaces", { token: other }).then((a) =>
        order.push(`unrelated ${a.status}`),
      );
    };
    const onDone = (message: unknown) => {
      if (isImport(message)) order.push("import handled");
    };
    const channels = [
      ["tracing:fastify.request.handler:start", onStart],
      ["tracing:fastify.request.handler:asyncStart", onDone],
    ] as const;
    for (const [name, fn] of channels) subscribe(name, fn);
    try {
      const imported = await api("POST", `/workspace/${wsId}/import`, collectionOf(folders, perFolder, 5));
      expect(imported.status).toBe(201);
      expect(imported.body.data).toMatchObject({ folders, requests: folders * perFolder });
      await unrelated;
    } finally {
      for (const [name, fn] of channels) unsubscribe(name, fn);
    }
    expect(order).toEqual(["unrelated 200", "import handled"]);
  });

  it("sends a long answer whole, characters of several bytes cut across its pieces included", async () => {
    // Each body's bytes put its characters of two, three and four bytes across any cut.
    const body = "aé€😀".repeat(2500);
    const requests = 100;
    const collection = {
      info: { name: "Wide characters" },
      item: [
        {
          name: "F",
          item: Array.from({ length: requests }, (_, r) => ({
            name: `R${r}`,
            request: { method: "POST", url: `https://api.test/${r}`, body: { mode: "raw", raw: body } },
          })),
        },
      ],
    };
    const imported = await api("POST", `/workspace/${wsId}/import`, collection);
    expect(imported.status).toBe(201);
    expect(JSON.stringify(imported.body).length).toBeGreaterThan(1024 * 1024);
    const bodies = (answer: { folders: { requests: { body: string }[] }[] }) =>
      answer.folders.flatMap((f) => f.requests.map((r) => r.body));
    expect(bodies(imported.body.data.project)).toEqual(Array(requests).fill(body));
    const tree = (await api("GET", `/workspaces/${wsId}`)).body.data;
    const project = tree.projects.find((p: { id: number }) => p.id === imported.body.data.projectId);
    expect(bodies(project)).toEqual(Array(requests).fill(body));
    await api("DELETE", `/workspace/${wsId}/projects/${imported.body.data.projectId}`);
  });
});
