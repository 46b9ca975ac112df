import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { type TestService, broadcastsSince, call, control, lastSeq, signIn, startTestService } from "./harness.ts";

let service: TestService;
let token: string;
let other: string;
let wsId: number;
let otherWsId: number;

const api = (method: string, path: string, body?: unknown, t = token) =>
  call(service, method, path, { token: t, body });
const tree = async () => (await api("GET", `/workspaces/${wsId}`)).body.data;

// Every mutation is announced once, after it commits, with the record its answer carries.
async function expectOneBroadcast<T>(
  action: () => Promise<{ status: number; body: any }>,
  event: string,
  payload: (data: any) => unknown,
  status = 200,
) {
  const seq = await lastSeq(service);
  const answer = await action();
  expect(answer.status, JSON.stringify(answer.body)).toBe(status);
  const events = await broadcastsSince(service, seq);
  expect(events.map((e) => [e.channel, e.event])).toEqual([[`private-workspace.${wsId}`, event]]);
  expect(events[0].payload).toEqual(payload(answer.body.data));
  return answer.body.data as T & Record<string, any>;
}

beforeAll(async () => {
  service = await startTestService();
  token = (await signIn(service)).token;
  other = (await signIn(service)).token;
  wsId = (await api("POST", "/workspaces", { name: "Main" })).body.data.id;
  otherWsId = (await api("POST", "/workspaces", { name: "Elsewhere" }, other)).body.data.id;
});
afterAll(() => service.stop());

describe("projects, folders, requests, examples and variables", () => {
  it("builds a tree through every create call, each answer and payload the same record", async () => {
    const project = await expectOneBroadcast(
      () => api("POST", `/workspace/${wsId}/projects`, { name: "Shop", color: "#f00" }),
      "project.created",
      (d) => ({ project: d }),
      201,
    );
    expect(project).toMatchObject({ name: "Shop", color: "#f00", folders: [], environments: [] });
    const root = await expectOneBroadcast(
      () => api("POST", `/project/${project.id}/folders`, { name: "Catalog" }),
      "folder.created",
      (d) => ({ folder: d }),
      201,
    );
    expect(root).toMatchObject({ project_id: project.id, parent_id: null, children: [], requests: [] });
    const child = await expectOneBroadcast(
      () => api("POST", `/folder/${root.id}/children`, { name: "Items" }),
      "folder.created",
      (d) => ({ folder: d }),
      201,
    );
    expect(child).toMatchObject({ project_id: project.id, parent_id: root.id });

    const payload = {
      name: "Create item",
      method: "post",
      url: "https://api.test/items/{{id}}",
      params: '[{"key":"a","value":"1","disabled":false,"order":1,"status":1}]',
      body_type: "json",
      body: '{\n  // note\n  "a": 1\n}',
      headers: "[]",
      auth_type: "bearer_token",
      auth: '{"token":"t"}',
      auth_send: "header",
    };
    const request = await expectOneBroadcast(
      () => api("POST", `/folder/${child.id}/requests`, payload),
      "request.created",
      (d) => ({ request: d }),
      201,
    );
    expect(request).toMatchObject({ ...payload, method: "POST", folder_id: child.id, order: 0, examples: [] });

    const example = await expectOneBroadcast(
      () =>
        api("POST", `/request/${request.id}/examples`, {
          name: "Created",
          method: "POST",
          url: payload.url,
          params: "[]",
          body_type: "json",
          body: "{}",
          headers: "[]",
          response: '{"status":201,"body":"{}"}',
          response_info: '{"status":201,"message":"Created"}',
        }),
      "example.created",
      (d) => ({ example: d }),
      201,
    );
    expect(example).toMatchObject({
      request_id: request.id,
      status: "201",
      response_info: '{"status":201,"message":"Created"}',
    });
    expect((await api("GET", `/request/${request.id}/examples/${example.id}`)).body.data).toEqual(example);

    const variable = await expectOneBroadcast(
      () => api("POST", `/project/${project.id}/environments`, { name: "host", value: "api.test" }),
      "environment.created",
      (d) => ({ environment: d }),
      201,
    );
    expect(variable).toMatchObject({ project_id: project.id, name: "host", value: "api.test" });

    const t = await tree();
    const p = t.projects.find((x: { id: number }) => x.id === project.id);
    expect(p.environments).toEqual([variable]);
    expect(p.folders[0].children[0].requests[0]).toMatchObject({ id: request.id, examples: [example] });
  });

  it("updates, moves, reorders and deletes, announcing each with the records the interface reads", async () => {
    const project = (await api("POST", `/workspace/${wsId}/projects`, { name: "P" })).body.data;
    const a = (await api("POST", `/project/${project.id}/folders`, { name: "A" })).body.data;
    const b = (await api("POST", `/project/${project.id}/folders`, { name: "B" })).body.data;
    const r1 = (await api("POST", `/folder/${a.id}/requests`, { name: "one" })).body.data;
    const r2 = (await api("POST", `/folder/${a.id}/requests`, { name: "two" })).body.data;
    const r3 = (await api("POST", `/folder/${a.id}/requests`, { name: "three" })).body.data;
    const x = (await api("POST", `/request/${r1.id}/examples`, { name: "ex" })).body.data;
    const env = (await api("POST", `/project/${project.id}/environments`, { name: "k", value: "v" })).body.data;

    await expectOneBroadcast(
      () => api("PATCH", `/workspace/${wsId}/projects/${project.id}`, { name: "P2" }),
      "project.updated",
      (d) => ({ project: d }),
    );
    const moved = await expectOneBroadcast(
      () => api("PATCH", `/project/${project.id}/folders/${b.id}`, { parent_id: a.id, project_id: project.id }),
      "folder.updated",
      (d) => ({ folder: d }),
    );
    expect(moved).toMatchObject({ id: b.id, parent_id: a.id, project_id: project.id, name: "B" });
    await expectOneBroadcast(
      () => api("PATCH", `/folder/${a.id}/children/${b.id}`, { name: "B2" }),
      "folder.updated",
      (d) => ({ folder: d }),
    );
    const backToRoot = await expectOneBroadcast(
      () => api("PATCH", `/folder/${a.id}/children/${b.id}`, { parent_id: null }),
      "folder.updated",
      (d) => ({ folder: d }),
    );
    expect(backToRoot.parent_id).toBeNull();

    const saved = await expectOneBroadcast(
      () => api("PATCH", `/folder/${a.id}/requests/${r1.id}`, { name: "first", body: { raw: 1 } }),
      "request.updated",
      (d) => ({ request: d }),
    );
    expect(saved).toMatchObject({ name: "first", body: { raw: 1 }, examples: [x] });
    await expectOneBroadcast(
      () => api("PATCH", `/folder/${a.id}/requests/reorder`, { order: [r3.id, 999999, r1.id] }),
      "requests.reordered",
      () => ({ reorder: { folder_id: a.id, order: [r3.id, r1.id, r2.id] } }),
    );
    expect(
      (await tree()).projects
        .find((p: { id: number }) => p.id === project.id)
        .folders[0].requests.map((r: { id: number; order: number }) => [r.id, r.order]),
    ).toEqual([
      [r3.id, 0],
      [r1.id, 1],
      [r2.id, 2],
    ]);
    const movedRequest = await expectOneBroadcast(
      () => api("PATCH", `/folder/${a.id}/requests/${r2.id}`, { folder_id: b.id }),
      "request.updated",
      (d) => ({ request: d }),
    );
    expect(movedRequest.folder_id).toBe(b.id);
    const movedExample = await expectOneBroadcast(
      () => api("PATCH", `/request/${r1.id}/examples/${x.id}`, { request_id: r3.id, name: "moved" }),
      "example.updated",
      (d) => ({ example: d }),
    );
    expect(movedExample).toMatchObject({ request_id: r3.id, name: "moved" });
    await expectOneBroadcast(
      () => api("PATCH", `/project/${project.id}/environments/${env.id}`, { name: "k", value: "w" }),
      "environment.updated",
      (d) => ({ environment: d }),
    );

    await expectOneBroadcast(
      () => api("DELETE", `/request/${r3.id}/examples/${x.id}`),
      "example.deleted",
      () => ({ example: { id: x.id, request_id: r3.id }, example_id: x.id, request_id: r3.id }),
    );
    await expectOneBroadcast(
      () => api("DELETE", `/folder/${a.id}/requests/${r1.id}`),
      "request.deleted",
      () => ({ request: { id: r1.id, folder_id: a.id }, request_id: r1.id, folder_id: a.id }),
    );
    await expectOneBroadcast(
      () => api("DELETE", `/project/${project.id}/environments/${env.id}`),
      "environment.deleted",
      () => ({ environment: { id: env.id, project_id: project.id }, id: env.id }),
    );
    await expectOneBroadcast(
      () => api("DELETE", `/project/${project.id}/folders/${b.id}`),
      "folder.deleted",
      () => ({ folder: { id: b.id, project_id: project.id, parent_id: null }, id: b.id }),
    );
    await expectOneBroadcast(
      () => api("DELETE", `/workspace/${wsId}/projects/${project.id}`),
      "project.deleted",
      () => ({ project: { id: project.id, workspace_id: wsId }, id: project.id }),
    );
    expect((await api("GET", `/request/${r2.id}/examples/${x.id}`)).status).toBe(404);
  });

  it("duplicates folders with their contents, requests with their examples, and examples", async () => {
    const project = (await api("POST", `/workspace/${wsId}/projects`, { name: "Dup" })).body.data;
    const f = (await api("POST", `/project/${project.id}/folders`, { name: "F" })).body.data;
    const sub = (await api("POST", `/folder/${f.id}/children`, { name: "S" })).body.data;
    const r = (await api("POST", `/folder/${sub.id}/requests`, { name: "R", body: "x" })).body.data;
    const x = (await api("POST", `/request/${r.id}/examples`, { name: "X", status: 404 })).body.data;

    const copy = await expectOneBroadcast(
      () => api("POST", `/project/${project.id}/folders/${f.id}/duplicate`, { parent_id: null }),
      "folder.created",
      (d) => ({ folder: d }),
      201,
    );
    expect(copy).toMatchObject({
      name: "F (copy)",
      parent_id: null,
      children: [{ name: "S", requests: [{ name: "R", body: "x", examples: [{ name: "X", status: "404" }] }] }],
    });
    expect(copy.children[0].id).not.toBe(sub.id);
    const childCopy = await expectOneBroadcast(
      () => api("POST", `/folder/${f.id}/children/${sub.id}/duplicate`, { parent_id: copy.id }),
      "folder.created",
      (d) => ({ folder: d }),
      201,
    );
    expect(childCopy.parent_id).toBe(copy.id);
    const rCopy = await expectOneBroadcast(
      () => api("POST", `/folder/${sub.id}/requests/${r.id}/duplicate`, { name: "R2", folder_id: f.id }),
      "request.created",
      (d) => ({ request: d }),
      201,
    );
    expect(rCopy).toMatchObject({ name: "R2", folder_id: f.id, examples: [{ name: "X" }] });
    const xCopy = await expectOneBroadcast(
      () => api("POST", `/request/${r.id}/examples/${x.id}/duplicate`, { name: "X2", request_id: rCopy.id }),
      "example.created",
      (d) => ({ example: d }),
      201,
    );
    expect(xCopy).toMatchObject({ name: "X2", request_id: rCopy.id, status: "404" });
  });
});

describe("refusals write and announce nothing", () => {
  let project: any;
  let folder: any;
  let request: any;
  let foreignFolder: any;
  beforeAll(async () => {
    project = (await api("POST", `/workspace/${wsId}/projects`, { name: "Guarded" })).body.data;
    folder = (await api("POST", `/project/${project.id}/folders`, { name: "G" })).body.data;
    request = (await api("POST", `/folder/${folder.id}/requests`, { name: "R" })).body.data;
    const foreignProject = (await api("POST", `/workspace/${otherWsId}/projects`, { name: "Theirs" }, other)).body.data;
    foreignFolder = (await api("POST", `/project/${foreignProject.id}/folders`, { name: "T" }, other)).body.data;
  });

  it.each([
    [
      "a folder of another member's workspace",
      () => ["POST", `/folder/${foreignFolder.id}/requests`, { name: "x" }],
      404,
    ],
    [
      "a folder under the wrong project",
      () => ["PATCH", `/project/${project.id + 1000}/folders/${folder.id}`, { name: "x" }],
      404,
    ],
    [
      "a request under the wrong folder",
      () => ["PATCH", `/folder/${folder.id + 1000}/requests/${request.id}`, { name: "x" }],
      404,
    ],
    [
      "a request moved into another workspace",
      () => ["PATCH", `/folder/${folder.id}/requests/${request.id}`, { folder_id: foreignFolder.id }],
      404,
    ],
    [
      "a folder moved into itself",
      () => ["PATCH", `/project/${project.id}/folders/${folder.id}`, { parent_id: folder.id }],
      422,
    ],
    ["a request without a name", () => ["POST", `/folder/${folder.id}/requests`, { method: "GET" }], 422],
    [
      "an order that is not a list of ids",
      () => ["PATCH", `/folder/${folder.id}/requests/reorder`, { order: ["1"] }],
      422,
    ],
    ["an id of zero", () => ["DELETE", `/folder/${folder.id}/requests/0`, undefined], 404],
    ["a method that is not text", () => ["PATCH", `/folder/${folder.id}/requests/${request.id}`, { method: 7 }], 422],
  ])("refuses %s", async (_name, make, status) => {
    const [method, path, body] = make() as [string, string, unknown];
    const before = await tree();
    const seq = await lastSeq(service);
    expect((await api(method, path, body)).status).toBe(status);
    expect(await broadcastsSince(service, seq)).toEqual([]);
    expect(await tree()).toEqual(before);
  });

  it("rolls back a change that fails after its writes ran, and announces nothing", async () => {
    const before = await tree();
    const seq = await lastSeq(service);
    await control(service, "POST", "/faults", { operation: "createRequest", count: 1, status: 500 });
    const failed = await api("POST", `/folder/${folder.id}/requests`, { name: "lost" });
    expect(failed.status).toBe(500);
    expect(failed.body).toEqual({ status: false, message: "Injected failure." });
    expect(await broadcastsSince(service, seq)).toEqual([]);
    expect(await tree()).toEqual(before);
    expect((await api("POST", `/folder/${folder.id}/requests`, { name: "kept" })).status).toBe(201);
  });
});
