import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { folderFor, projectFor } from "../src/data/access.ts";
import { workspaceTree } from "../src/data/tree.ts";
import { readCollection } from "../src/transfer/import.ts";
import { writeImport } from "../src/transfer/importWriter.ts";
import { type TestService, broadcastsSince, call, control, lastSeq, signIn, startTestService } from "./harness.ts";

let service: TestService;
let token: string;
let wsId: number;
const api = (method: string, path: string, body?: unknown) => call(service, method, path, { token, body });

const collection = {
  info: { name: "Shop API", schema: "https://schema.getpostman.com/json/collection/v2.1.0/collection.json" },
  auth: { type: "bearer", bearer: [{ key: "token", value: "{{token}}", type: "string" }] },
  variable: [
    { key: "base", value: "https://shop.test" },
    { key: "token", value: "abc" },
  ],
  item: [
    { name: "Health", request: { method: "GET", url: "{{base}}/health" } },
    {
      name: "Products",
      item: [
        {
          name: "List",
          request: {
            method: "GET",
            url: "{{base}}/products?page=2",
            header: [{ key: "Accept", value: "application/json" }],
          },
          response: [
            {
              name: "Two items",
              code: 200,
              status: "OK",
              header: [{ key: "Content-Type", value: "application/json" }],
              body: "[1,2]",
              originalRequest: { method: "GET", url: "{{base}}/products" },
            },
          ],
        },
        {
          name: "Admin",
          auth: {
            type: "basic",
            basic: [
              { key: "username", value: "ann" },
              { key: "password", value: "pw" },
            ],
          },
          item: [
            {
              name: "Upload",
              request: {
                method: "POST",
                url: "{{base}}/upload",
                body: {
                  mode: "formdata",
                  formdata: [
                    { key: "file", type: "file", src: "a.png" },
                    { key: "note", value: "hi", type: "text" },
                  ],
                },
              },
            },
            {
              name: "Form",
              request: {
                method: "PUT",
                url: "{{base}}/form",
                auth: { type: "noauth" },
                body: { mode: "urlencoded", urlencoded: [{ key: "a", value: "1", disabled: true }] },
              },
            },
          ],
        },
      ],
    },
  ],
};

beforeAll(async () => {
  service = await startTestService();
  token = (await signIn(service)).token;
  wsId = (await api("POST", "/workspaces", { name: "Imports" })).body.data.id;
});
afterAll(() => service.stop());

describe("collection import", () => {
  it("walks groups into folders, items into requests, responses into examples, variables into the project's", async () => {
    const seq = await lastSeq(service);
    const answer = await api("POST", `/workspace/${wsId}/import`, collection);
    expect(answer.status).toBe(201);
    expect(answer.body.data).toMatchObject({ folders: 2, requests: 4, examples: 1 });
    const events = await broadcastsSince(service, seq);
    expect(events.map((e) => e.event)).toEqual(["project.imported"]);

    const project = (await api("GET", `/workspaces/${wsId}`)).body.data.projects[0];
    expect(project.name).toBe("Shop API");
    expect(project.environments.map((e: { name: string; value: string }) => [e.name, e.value])).toEqual([
      ["base", "https://shop.test"],
      ["token", "abc"],
    ]);
    const [loose, products] = project.folders; // in document order
    expect(products.name).toBe("Products");
    expect(loose).toMatchObject({
      name: "Shop API",
      requests: [{ name: "Health", auth_type: "bearer_token", auth: '{"token":"{{token}}"}' }],
    });
    const list = products.requests[0];
    expect(list).toMatchObject({ name: "List", method: "GET", url: "{{base}}/products?page=2" });
    expect(JSON.parse(list.params)).toEqual([{ key: "page", value: "2", disabled: false, order: 1, status: 1 }]);
    expect(JSON.parse(list.headers)).toEqual([
      { key: "Accept", value: "application/json", disabled: false, order: 1, status: 1 },
    ]);
    expect(list.examples[0]).toMatchObject({ name: "Two items", status: "200", url: "{{base}}/products" });
    expect(JSON.parse(list.examples[0].response)).toMatchObject({
      status: 200,
      body: "[1,2]",
      contentType: "application/json",
    });
    const admin = products.children[0];
    const [upload, form] = admin.requests;
    expect(upload).toMatchObject({
      body_type: "multipart_form",
      auth_type: "basic_auth",
      auth: '{"username":"ann","password":"pw"}',
    });
    expect(JSON.parse(upload.body)).toEqual([
      { key: "file", value: "a.png", type: "file", disabled: false, order: 1, status: 1 },
      { key: "note", value: "hi", type: "text", disabled: false, order: 2, status: 1 },
    ]);
    expect(form).toMatchObject({ body_type: "form_url_encoded", auth_type: "" });
    expect(JSON.parse(form.body)).toEqual([{ key: "a", value: "1", disabled: true, order: 1, status: 0 }]);
  });

  it("exports a project as a collection that imports back to the same tree", async () => {
    const first = (await api("GET", `/workspaces/${wsId}`)).body.data.projects[0];
    const exported = await api("GET", `/workspace/${wsId}/projects/${first.id}/export`);
    expect(exported.body.data.info.name).toBe("Shop API");
    await api("POST", `/workspace/${wsId}/import`, exported.body.data);
    const second = (await api("GET", `/workspaces/${wsId}`)).body.data.projects.at(-1);
    const shape = (f: any): unknown => ({
      name: f.name,
      children: f.children.map(shape),
      requests: f.requests.map((r: any) => [r.name, r.method, r.url, r.body_type, r.auth_type, r.examples.length]),
    });
    expect(second.folders.map(shape)).toEqual(first.folders.map(shape));
    expect(second.environments.map((e: any) => [e.name, e.value])).toEqual(
      first.environments.map((e: any) => [e.name, e.value]),
    );
  });

  it("re-imports its own export with file parts, disabled parameters, comments, no auth and example bodies", async () => {
    const projectId = (await api("POST", `/workspace/${wsId}/projects`, { name: "Round trip", color: "#ff6200" })).body
      .data.id;
    const folderId = (await api("POST", `/project/${projectId}/folders`, { name: "Files" })).body.data.id;
    // Stored as the interface writes a request: rows as JSON text, a file part named by its path.
    const rows = (list: object[]) =>
      JSON.stringify(
        list.map((r, i) => ({
          disabled: false,
          ...r,
          order: i + 1,
          status: (r as { disabled?: boolean }).disabled ? 0 : 1,
        })),
      );
    const fields = {
      method: "POST",
      url: "https://files.test/up?keep=1",
      params: rows([
        { key: "keep", value: "1", description: "Kept on" },
        { key: "debug", value: "true", disabled: true, description: "Off for now" },
      ]),
      headers: rows([
        { key: "X-Trace", value: "t1", description: "Trace id" },
        { key: "X-Old", value: "o", disabled: true },
      ]),
      body_type: "multipart_form",
      body: rows([
        { key: "picture", value: "/home/ann/cat.png", type: "file", description: "The photo" },
        { key: "note", value: "hi", type: "text" },
      ]),
      auth_type: "",
      auth: "",
      auth_send: "",
    };
    const requestId = (await api("POST", `/folder/${folderId}/requests`, { name: "Upload", ...fields })).body.data.id;
    await api("POST", `/request/${requestId}/examples`, {
      name: "Sent JSON",
      method: "PUT",
      url: "https://files.test/meta",
      body_type: "json",
      body: '{"id":12345678901234567890,"ratio":1.0}',
      response: JSON.stringify({ status: 200, headers: {}, body: "{}" }),
    });
    const exported = (await api("GET", `/workspace/${wsId}/projects/${projectId}/export`)).body.data;
    // Seen the way another program reads the file: the part names its file in src.
    const part = exported.item[0].item[0].request.body.formdata[0];
    expect(part).toMatchObject({ key: "picture", type: "file", src: "/home/ann/cat.png" });
    expect(part).not.toHaveProperty("value");
    expect(exported.item[0].item[0].request.auth).toMatchObject({ type: "noauth" });

    const back = (await api("POST", `/workspace/${wsId}/import`, exported)).body.data;
    expect(back.lostAuth).toEqual({});
    const [original, copy] = [projectId, back.projectId].map(
      async (id) =>
        (await api("GET", `/workspaces/${wsId}`)).body.data.projects.find((p: { id: number }) => p.id === id).folders[0]
          .requests[0],
    );
    const a = await original;
    const b = await copy;
    const view = (stored: string) =>
      JSON.parse(stored).map(({ key, value, type, disabled, description }: Record<string, unknown>) => ({
        key,
        value,
        type,
        disabled,
        description,
      }));
    for (const [what, read] of [
      ["url", (r: any) => r.url],
      ["query parameters, the disabled one and comments included", (r: any) => view(r.params)],
      ["headers with comments", (r: any) => view(r.headers)],
      ["body kind", (r: any) => r.body_type],
      ["form parts, the file's path included", (r: any) => view(r.body)],
      ["auth", (r: any) => [r.auth_type, r.auth]],
      [
        "example request",
        (r: any) => [r.examples[0].method, r.examples[0].url, r.examples[0].body_type, r.examples[0].body],
      ],
    ] as const) {
      expect(read(b), what).toEqual(read(a));
    }
    expect(view(b.body)[0]).toEqual({
      key: "picture",
      value: "/home/ann/cat.png",
      type: "file",
      disabled: false,
      description: "The photo",
    });
    expect(view(b.params)[1]).toMatchObject({ key: "debug", disabled: true, description: "Off for now" });
    expect(b.examples[0].body).toBe('{"id":12345678901234567890,"ratio":1.0}');
  });

  it("names an item whose name is not text, and says which auth kinds it could not keep", async () => {
    const numbered = {
      info: { name: "Numbers" },
      item: [
        {
          name: "Fine",
          item: [
            { name: "ok", request: "https://a.test" },
            { name: 404, request: "https://a.test/x" },
          ],
        },
      ],
    };
    const refused = await api("POST", `/workspace/${wsId}/import`, numbered);
    expect(refused.status).toBe(422);
    expect(Object.keys(refused.body.errors)).toEqual(["item.0.item.1.name"]);
    expect(refused.body.errors["item.0.item.1.name"][0]).toMatch(/item\.0\.item\.1\.name|Item 2 of folder "Fine"/);

    const kinds = {
      info: { name: "Kinds" },
      item: [
        {
          name: "Signed",
          request: { url: "https://a.test/1", auth: { type: "oauth1", oauth1: [{ key: "consumerKey", value: "k" }] } },
        },
        {
          name: "Digest folder",
          auth: { type: "digest", digest: [{ key: "username", value: "u" }] },
          item: [
            { name: "Inherits digest", request: "https://a.test/2" },
            { name: "Own none", request: { url: "https://a.test/3", auth: { type: "noauth" } } },
          ],
        },
        { name: "Also signed", request: { url: "https://a.test/4", auth: { type: "oauth1" } } },
        {
          name: "Basic",
          request: { url: "https://a.test/5", auth: { type: "basic", basic: [{ key: "username", value: "b" }] } },
        },
      ],
    };
    const answer = await api("POST", `/workspace/${wsId}/import`, kinds);
    expect(answer.status).toBe(201);
    expect(answer.body.data.lostAuth).toEqual({ oauth1: 2, digest: 1 });
    const requests = answer.body.data.project.folders.flatMap((f: any) => f.requests);
    expect(requests.map((r: any) => [r.name, r.auth_type])).toEqual(
      expect.arrayContaining([
        ["Signed", ""],
        ["Inherits digest", ""],
        ["Basic", "basic_auth"],
      ]),
    );
  });

  // One request per case, imported alone: what it is stored as.
  const keyAuth = (place: string | undefined) => ({
    type: "apikey",
    apikey: [
      ...(place ? [{ key: "in", value: place }] : []),
      { key: "key", value: "api_key" },
      { key: "value", value: "{{key}}" },
    ],
  });
  it.each<[string, object, Record<string, unknown>]>([
    [
      "an API key sent in the query becomes a parameter, before the fragment",
      { method: "GET", url: "https://a.test/p?x=1#top", auth: keyAuth("query") },
      {
        url: "https://a.test/p?x=1&api_key={{key}}#top",
        params: [
          ["x", "1"],
          ["api_key", "{{key}}"],
        ],
        auth_type: "",
      },
    ],
    [
      "an API key sent in a header stays auth",
      { method: "GET", url: "https://a.test/p", auth: keyAuth(undefined) },
      { url: "https://a.test/p", params: [], auth_type: "api_key", auth: '{"key":"api_key","value":"{{key}}"}' },
    ],
    [
      "an XML body gets its type; a disabled type row is no type",
      {
        method: "PATCH",
        url: "https://a.test",
        header: [{ key: "Content-Type", value: "text/xml", disabled: true }],
        body: { mode: "raw", raw: "<a/>", options: { raw: { language: "xml" } } },
      },
      {
        headers: [
          ["Content-Type", "text/xml"],
          ["Content-Type", "application/xml"],
        ],
        body_type: "json",
        body: "<a/>",
      },
    ],
    [
      "a method that sends no body gets no type",
      {
        method: "GET",
        url: "https://a.test",
        body: { mode: "raw", raw: "<a/>", options: { raw: { language: "xml" } } },
      },
      { headers: [] },
    ],
    [
      "a raw text without a language is plain text; JSON language needs no type",
      { method: "POST", url: "https://a.test", body: { mode: "raw", raw: "not json" } },
      { headers: [["Content-Type", "text/plain"]] },
    ],
    [
      "a JSON body keeps its text and gets no header",
      {
        method: "POST",
        url: "https://a.test",
        body: { mode: "raw", raw: '{"a":1.0}', options: { raw: { language: "json" } } },
      },
      { headers: [], body: '{"a":1.0}' },
    ],
    [
      "GraphQL variables that are no JSON object are sent as none",
      {
        method: "POST",
        url: "https://a.test",
        body: { mode: "graphql", graphql: { query: "{ a }", variables: "[1]" } },
      },
      { body_type: "json", body: '{"query":"{ a }","variables":{}}' },
    ],
    [
      "a file part without files stays one empty file row",
      {
        method: "POST",
        url: "https://a.test",
        body: { mode: "formdata", formdata: [{ key: "f", type: "file", src: [] }] },
      },
      { body_type: "multipart_form", body: [["f", "", "file"]] },
    ],
    [
      "a key without a value keeps its URL text",
      { method: "GET", url: "https://a.test/f?debug&v=2" },
      {
        url: "https://a.test/f?debug&v=2",
        params: [
          ["debug", ""],
          ["v", "2"],
        ],
      },
    ],
  ])("%s", async (_name, request, expected) => {
    const answer = await api("POST", `/workspace/${wsId}/import`, {
      info: { name: "One" },
      item: [{ name: "R", request }],
    });
    expect(answer.status).toBe(201);
    const stored = answer.body.data.project.folders[0].requests[0];
    const pairs = (text: string) =>
      JSON.parse(text).map((r: { key: string; value: string; type?: string }) =>
        r.type ? [r.key, r.value, r.type] : [r.key, r.value],
      );
    const seen: Record<string, unknown> = {};
    for (const key of Object.keys(expected))
      seen[key] =
        ["params", "headers"].includes(key) || (key === "body" && Array.isArray(expected.body))
          ? pairs(stored[key])
          : stored[key];
    expect(seen).toEqual(expected);
  });

  it("counts scripts, descriptions and bodies it could not keep", async () => {
    const script = (exec: string[]) => [{ listen: "prerequest", script: { exec } }];
    const answer = await api("POST", `/workspace/${wsId}/import`, {
      info: { name: "Counted" },
      item: [
        {
          name: "Signed folder",
          description: "  ",
          event: script(["sign()"]),
          item: [
            { name: "Inherits", request: "https://a.test/1" },
            { name: "Blank script", request: "https://a.test/2", event: script(["", "  "]) },
          ],
        },
        {
          name: "Plain folder",
          description: "Read me",
          item: [
            {
              name: "Own script",
              event: [{ listen: "test", script: { exec: "check()" } }],
              request: "https://a.test/3",
            },
            {
              name: "Said",
              request: { url: "https://a.test/4", description: "Four", body: { mode: "file", file: {} } },
            },
            {
              name: "Path without a value",
              request: { url: { host: ["a", "test"], path: ["u", ":id"], variable: [{ key: "id", value: "" }] } },
            },
          ],
        },
      ],
    });
    expect(answer.body.data.leftOut).toEqual({
      scripts: 3,
      requestDescriptions: 1,
      folderDescriptions: 1,
      fileBodies: 1,
      pathVariables: 0,
      graphqlBodies: 0,
      apiKeysInQuery: 0,
    });
  });

  it("exports what imports back to the same send: a key without =, a raw body's language", async () => {
    const raw = (text: string, language: string, header: object[] = []) => ({
      method: "POST",
      url: "https://a.test/r",
      header,
      body: { mode: "raw", raw: text, options: { raw: { language } } },
    });
    const imported = await api("POST", `/workspace/${wsId}/import`, {
      info: { name: "Flags" },
      item: [
        { name: "F", request: "https://a.test/f?debug&v=&w=1" },
        // Sent as JSON here, whatever the text: it must not come back as plain text.
        { name: "J", request: raw("<not-json/>", "json") },
        { name: "X", request: raw("<a/>", "xml") },
        { name: "T", request: raw("{}", "json", [{ key: "Content-Type", value: "text/csv" }]) },
      ],
    });
    const exported = (await api("GET", `/workspace/${wsId}/projects/${imported.body.data.projectId}/export`)).body.data;
    const items = exported.item[0].item;
    expect(items[0].request.url.query).toEqual([
      { key: "debug", value: null },
      { key: "v", value: "" },
      { key: "w", value: "1" },
    ]);
    expect(items.slice(1).map((i: any) => i.request.body.options.raw.language)).toEqual(["json", "xml", "text"]);
    const back = await api("POST", `/workspace/${wsId}/import`, exported);
    const [first, again] = [imported, back].map((a) =>
      a.body.data.project.folders[0].requests.map((r: any) => [r.url, r.headers]),
    );
    expect(again).toEqual(first);
    expect(again[0][0]).toBe("https://a.test/f?debug&v=&w=1");
  });

  it.each([
    ["a list", [collection]],
    ["an object without items", { info: { name: "x" } }],
  ])("refuses %s", async (_name, body) => {
    const answer = await api("POST", `/workspace/${wsId}/import`, body);
    expect(answer.status).toBe(422);
  });

  it("leaves nothing behind when the import fails half way", async () => {
    const before = (await api("GET", `/workspaces/${wsId}`)).body.data;
    const seq = await lastSeq(service);
    await control(service, "POST", "/faults", {
      operation: "importCollection",
      count: 1,
      status: 503,
      message: "Store unavailable.",
    });
    expect((await api("POST", `/workspace/${wsId}/import`, collection)).body).toEqual({
      status: false,
      message: "Store unavailable.",
    });
    expect(await broadcastsSince(service, seq)).toEqual([]);
    expect((await api("GET", `/workspaces/${wsId}`)).body.data).toEqual(before);

    // The same stopped after the first folder, its first transactions already committed.
    const db = service.ctx.db;
    const count = () => (db.prepare("SELECT COUNT(*) AS n FROM folders").get() as { n: number }).n;
    const folders = count();
    let seen = 0;
    const plan = await readCollection(collection);
    await expect(
      writeImport(db, plan, {
        workspaceId: () => wsId,
        checkpoint: () => {
          if (++seen === 1) throw new Error("disk full");
        },
        sliceMs: 0,
      }),
    ).rejects.toThrow("disk full");
    expect(count()).toBe(folders);
    expect(db.prepare("SELECT COUNT(*) AS n FROM importing_projects").get()).toEqual({ n: 0 });
  });

  const outcome = (read: () => unknown) => {
    try {
      read();
      return "found";
    } catch (e) {
      return (e as Error).message;
    }
  };

  it("holds a project out of every read until its import is shown, and a restart drops one cut off", async () => {
    const db = service.ctx.db;
    const owner = db
      .prepare("SELECT m.* FROM members m JOIN workspaces w ON w.owner_id = m.id WHERE w.id = ?")
      .get(wsId) as never;
    const workspace = () => db.prepare("SELECT * FROM workspaces WHERE id = ?").get(wsId) as never;
    const seenWhileHeld: unknown[] = [];
    const plan = await readCollection(collection);
    const { result } = await writeImport(db, plan, {
      workspaceId: () => wsId,
      sliceMs: 0,
      checkpoint: () => {
        const held = db.prepare("SELECT project_id AS id FROM importing_projects").get() as { id: number };
        const folder = db.prepare("SELECT id FROM folders WHERE project_id = ?").get(held.id) as { id: number };
        seenWhileHeld.push({
          tree: workspaceTree(db, workspace())
            .projects.map((p: { id: number }) => p.id)
            .includes(held.id),
          project: outcome(() => projectFor(db, owner, held.id)),
          folder: outcome(() => folderFor(db, owner, folder.id)),
        });
      },
    });
    expect(seenWhileHeld.length).toBeGreaterThan(0);
    for (const seen of seenWhileHeld)
      expect(seen).toEqual({ tree: false, project: "Project not found.", folder: "Folder not found." });
    const shown = workspaceTree(db, workspace()).projects.map((p: { id: number }) => p.id);
    expect(shown).toContain(result.projectId);
    await api("DELETE", `/workspace/${wsId}/projects/${result.projectId}`);

    // An import cut off by a stop leaves its project held; the next start drops it.
    const dir = mkdtempSync(join(tmpdir(), "quvo-held-"));
    const dbFile = join(dir, "quvo.sqlite3");
    const first = await startTestService({ dbFile });
    const firstToken = (await signIn(first)).token;
    const ws = (await call(first, "POST", "/workspaces", { token: firstToken, body: { name: "Cut" } })).body.data.id;
    const cut = await readCollection(collection);
    await expect(
      writeImport(first.ctx.db, cut, {
        workspaceId: () => ws,
        checkpoint: () => {
          first.ctx.db.close(); // as a stop half way leaves the file
          throw new Error("stopped");
        },
      }),
    ).rejects.toThrow();
    await first.stop();
    const again = await startTestService({ dbFile });
    try {
      const held = again.ctx.db.prepare("SELECT COUNT(*) AS n FROM importing_projects").get();
      const projects = again.ctx.db.prepare("SELECT COUNT(*) AS n FROM projects").get();
      expect({ held, projects }).toEqual({ held: { n: 0 }, projects: { n: 0 } });
    } finally {
      await again.stop();
      rmSync(dir, { recursive: true, force: true });
    }
  });
});
