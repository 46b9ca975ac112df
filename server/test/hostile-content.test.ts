import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { type TestService, call, signIn, startTestService } from "./harness.ts";

// What an invited member or an imported file may try to store: refused with a 422 that names
// the field, and never a tree that can no longer be read.
let service: TestService;
let owner: string;
let guest: string;
let wsId: number;
let folderId: number;
let requestId: number;

// Bodies go out as text: the client's own writer could not even write the deepest of them.
const send = (method: string, path: string, text: string, token = guest) =>
  call(service, method, path, { token, raw: text });
const nested = (depth: number) => "[".repeat(depth) + "]".repeat(depth);
const tree = () => call(service, "GET", `/workspaces/${wsId}`, { token: owner });

beforeAll(async () => {
  service = await startTestService();
  owner = (await signIn(service)).token;
  const member = await signIn(service);
  guest = member.token;
  wsId = (await call(service, "POST", "/workspaces", { token: owner, body: { name: "Shared" } })).body.data.id;
  const invitation = (
    await call(service, "POST", `/workspace/${wsId}/invitations`, { token: owner, body: { mobile: member.mobile } })
  ).body.data;
  await call(service, "PATCH", `/invitations/${invitation.id}`, { token: guest, body: { status: "accepted" } });
  const project = (await call(service, "POST", `/workspace/${wsId}/projects`, { token: owner, body: { name: "P" } }))
    .body.data;
  folderId = (await call(service, "POST", `/project/${project.id}/folders`, { token: owner, body: { name: "F" } })).body
    .data.id;
  requestId = (await call(service, "POST", `/folder/${folderId}/requests`, { token: owner, body: { name: "R" } })).body
    .data.id;
});
afterAll(() => service.stop());

describe("depth at write time", () => {
  it.each([
    [
      "a new request's body",
      "POST",
      () => `/folder/${folderId}/requests`,
      (v: string) => `{"name":"Deep","body":${v}}`,
      "body",
    ],
    [
      "a saved request's headers",
      "PATCH",
      () => `/folder/${folderId}/requests/${requestId}`,
      (v: string) => `{"headers":${v}}`,
      "headers",
    ],
    [
      "a new example's response",
      "POST",
      () => `/request/${requestId}/examples`,
      (v: string) => `{"name":"Deep","response":${v}}`,
      "response",
    ],
    [
      "an object nested inside the auth",
      "PATCH",
      () => `/folder/${folderId}/requests/${requestId}`,
      (v: string) => `{"auth":{"token":${v}}}`,
      "auth",
    ],
  ])("refuses %s nested deeper than the limit, naming the field", async (_name, method, path, body, field) => {
    const answer = await send(method, path(), body(nested(200)));
    expect(answer.status).toBe(422);
    expect(answer.body.errors).toEqual({ [field]: [`The ${field} field must not be nested deeper than 128 levels.`] });
    expect(answer.body.message).toBe("The given data was invalid.");
    expect((await tree()).status).toBe(200);
  });

  it("keeps a value within the limit as it was sent", async () => {
    const answer = await send("PATCH", `/folder/${folderId}/requests/${requestId}`, `{"body":${nested(120)}}`);
    expect(answer.status).toBe(200);
    expect(JSON.stringify(answer.body.data.body)).toBe(nested(120));
  });

  it.each([4_000, 100_000])("refuses a whole body nested %i deep without a server error", async (depth) => {
    const answer = await send("POST", `/folder/${folderId}/requests`, `{"name":"Deep","body":${nested(depth)}}`);
    expect(answer.status).toBe(422);
    expect(answer.body.errors).toEqual({ body: ["The body must not be nested deeper than 256 levels."] });
    expect((await tree()).status).toBe(200);
  });

  it("reads a tree whose stored body is nested too deep to send back, answering that body as its text", async () => {
    const stored = nested(8_000);
    service.ctx.db.prepare("UPDATE requests SET body = ? WHERE id = ?").run(stored, requestId);
    service.ctx.trees.clear();
    const answer = await tree();
    expect(answer.status).toBe(200);
    const request = answer.body.data.projects[0].folders[0].requests.find((r: { id: number }) => r.id === requestId);
    expect(request.body).toBe(stored);
  });
});

describe("folder nesting", () => {
  it("refuses a folder below the 128th level, by creation, move or copy, and copies a folder into itself once", async () => {
    const project = (
      await call(service, "POST", `/workspace/${wsId}/projects`, { token: owner, body: { name: "Deep" } })
    ).body.data;
    let deepest = (await call(service, "POST", `/project/${project.id}/folders`, { token: guest, body: { name: "1" } }))
      .body.data.id as number;
    const insert = service.ctx.db.prepare(
      "INSERT INTO folders (project_id, parent_id, name, created_at, updated_at) VALUES (?, ?, 'x', '', '')",
    );
    for (let level = 2; level < 128; level++) deepest = Number(insert.run(project.id, deepest).lastInsertRowid);
    const last = await call(service, "POST", `/folder/${deepest}/children`, { token: guest, body: { name: "128" } });
    expect(last.status).toBe(201);
    const beyond = await call(service, "POST", `/folder/${last.body.data.id}/children`, {
      token: guest,
      body: { name: "129" },
    });
    expect(beyond.status).toBe(422);
    expect(beyond.body.errors).toEqual({ folder: ["Folders nest at most 128 levels deep."] });

    const pair = (
      await call(service, "POST", `/project/${project.id}/folders`, { token: guest, body: { name: "Pair" } })
    ).body.data.id as number;
    await call(service, "POST", `/folder/${pair}/children`, { token: guest, body: { name: "Inner" } });
    const move = await call(service, "PATCH", `/project/${project.id}/folders/${pair}`, {
      token: guest,
      body: { parent_id: deepest },
    });
    expect(move.status).toBe(422);
    expect(move.body.errors).toEqual({ parent_id: ["Folders nest at most 128 levels deep."] });
    const copy = await call(service, "POST", `/project/${project.id}/folders/${pair}/duplicate`, {
      token: guest,
      body: { parent_id: deepest },
    });
    expect(copy.status).toBe(422);

    const intoItself = await call(service, "POST", `/project/${project.id}/folders/${pair}/duplicate`, {
      token: guest,
      body: { parent_id: pair },
    });
    expect(intoItself.status).toBe(201);
    expect(intoItself.body.data).toMatchObject({ parent_id: pair, children: [{ name: "Inner", children: [] }] });
    expect((await tree()).status).toBe(200);
  });
});

describe("stored folders nested beyond the limit", () => {
  it("still reads the tree, with every folder and request in it", async () => {
    const project = (
      await call(service, "POST", `/workspace/${wsId}/projects`, { token: owner, body: { name: "Stored deep" } })
    ).body.data;
    const insert = service.ctx.db.prepare(
      "INSERT INTO folders (project_id, parent_id, name, created_at, updated_at) VALUES (?, ?, 'x', '', '')",
    );
    let parent: number | null = null;
    for (let level = 1; level <= 3_000; level++) parent = Number(insert.run(project.id, parent).lastInsertRowid);
    await call(service, "POST", `/folder/${parent}/requests`, { token: owner, body: { name: "At the bottom" } });
    service.ctx.trees.clear();
    const answer = await tree();
    expect(answer.status).toBe(200);
    let folders = 0;
    const names: string[] = [];
    const walk = (f: { children: any[]; requests: { name: string }[] }) => {
      folders++;
      names.push(...f.requests.map((r) => r.name));
      f.children.forEach(walk);
    };
    answer.body.data.projects.find((p: { id: number }) => p.id === project.id).folders.forEach(walk);
    expect(folders).toBe(3_000);
    expect(names).toEqual(["At the bottom"]);
  });
});

describe("hostile collections", () => {
  const item = (fields: object) => ({ name: "Get", request: { method: "GET", url: "https://api.test/" }, ...fields });
  const doc = (items: unknown[], info: object = { name: "Hostile" }) => ({ info, item: items });
  it.each([
    [
      "a collection name that is a number",
      doc([item({})], { name: 5 }),
      "info.name",
      "The info.name field must be a string.",
    ],
    [
      "a request name that is a number",
      doc([item({ name: 7 })]),
      "item.0.name",
      "The item.0.name field must be a string.",
    ],
    [
      "a folder name that is an object",
      doc([{ name: { a: 1 }, item: [] }]),
      "item.0.name",
      "The item.0.name field must be a string.",
    ],
    [
      "a nested request name that is a list",
      doc([{ name: "G", item: [item({ name: ["x"] })] }]),
      "item.0.item.0.name",
      "The item.0.item.0.name field must be a string.",
    ],
    [
      "a method that is a number",
      doc([item({ request: { method: 5, url: "https://api.test/" } })]),
      "item.0.request",
      null,
    ],
    [
      "a response name that is a number",
      doc([item({ response: [{ name: 5, code: 200 }] })]),
      "item.0.response.0.name",
      "The item.0.response.0.name field must be a string.",
    ],
    [
      "a response code that is an object",
      doc([item({ response: [{ name: "Ok", code: {} }] })]),
      "item.0.response.0.code",
      null,
    ],
    [
      "a response code that is not a number's text",
      doc([item({ response: [{ name: "Ok", code: "two hundred" }] })]),
      "item.0.response.0.code",
      null,
    ],
  ])("refuses %s with a 422 naming it", async (_name, collection, field, text) => {
    const answer = await call(service, "POST", `/workspace/${wsId}/import`, { token: guest, body: collection });
    expect(answer.status, JSON.stringify(answer.body)).toBe(422);
    expect(Object.keys(answer.body.errors)).toContain(field);
    if (text) expect(answer.body.errors[field]).toEqual([text]);
  });

  it.each([
    [
      "a raw body nested 10,000 deep",
      (v: string) =>
        `{"info":{"name":"x"},"item":[{"name":"a","request":{"url":"https://a.test","body":{"mode":"raw","raw":${v}}}}]}`,
    ],
    [
      "a variable nested 10,000 deep",
      (v: string) => `{"info":{"name":"x"},"variable":[{"key":"a","value":${v}}],"item":[]}`,
    ],
    [
      "folders nested 5,000 deep",
      () => `{"info":{"name":"x"},"item":[${'{"name":"g","item":['.repeat(5_000)}${"]}".repeat(5_000)}]}`,
    ],
  ])("refuses %s with a 422 naming the nesting", async (_name, body) => {
    const answer = await send("POST", `/workspace/${wsId}/import`, body(nested(10_000)));
    expect(answer.status).toBe(422);
    expect(answer.body.errors).toEqual({ body: ["The body must not be nested deeper than 256 levels."] });
  });

  it("still imports a response code given as a number's text", async () => {
    const answer = await call(service, "POST", `/workspace/${wsId}/import`, {
      token: guest,
      body: doc([item({ response: [{ name: "Ok", code: "201" }] })]),
    });
    expect(answer.status).toBe(201);
    expect(answer.body.data.project.folders[0].requests[0].examples[0].status).toBe("201");
  });
});
