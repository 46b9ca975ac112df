import { subscribe, unsubscribe } from "node:diagnostics_channel";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { MAX_IMPORT_ENTRIES, MAX_KEYS_PER_OBJECT } from "../src/limits.ts";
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
// A collection of `folders` folders holding `perFolder` requests each.
const collectionOf = (folders: number, perFolder: number) => ({
  info: { name: "Large" },
  item: Array.from({ length: folders }, (_, f) => ({
    name: `Folder ${f}`,
    item: Array.from({ length: perFolder }, (_, r) => ({
      name: `Request ${f}.${r}`,
      request: { method: "GET", url: `https://api.test/${f}/${r}?page=1`, header: [{ key: "Accept", value: "json" }] },
    })),
  })),
});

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
  it("refuses a collection of more entries than the service takes, naming the item list", async () => {
    const answer = await api("POST", `/workspace/${wsId}/import`, collectionOf(1, MAX_IMPORT_ENTRIES));
    expect(answer.status).toBe(422);
    expect(Object.keys(answer.body.errors)).toEqual(["item"]);
    const projects = (await api("GET", `/workspaces/${wsId}`)).body.data.projects ?? [];
    expect(projects).toEqual([]);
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
      const imported = await api("POST", `/workspace/${wsId}/import`, collectionOf(folders, perFolder));
      expect(imported.status).toBe(201);
      expect(imported.body.data).toMatchObject({ folders, requests: folders * perFolder });
      await unrelated;
    } finally {
      for (const [name, fn] of channels) unsubscribe(name, fn);
    }
    expect(order).toEqual(["unrelated 200", "import handled"]);
  });
});
