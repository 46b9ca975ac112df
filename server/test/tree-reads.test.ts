import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { sql } from "../src/data/statements.ts";
import { workspaceTree } from "../src/data/tree.ts";
import { ok } from "../src/http/envelope.ts";
import { writeJsonKeepingNumbers } from "../src/http/numberText.ts";
import type { WorkspaceRow } from "../src/records.ts";
import { type TestService, call, signIn, startTestService } from "./harness.ts";

// A workspace read is kept between reads and built again from kept parts after a change; every
// answer must still be, byte for byte, the tree as the database holds it now.

let service: TestService;
let token: string;
const api = async (method: string, path: string, body?: unknown) => {
  const answer = await call(service, method, path, { token, body });
  expect(answer.status, `${method} ${path}: ${answer.text}`).toBeLessThan(300);
  return answer.body.data;
};
const read = async (wsId: number) => (await call(service, "GET", `/workspaces/${wsId}`, { token })).text;
const fromDatabase = (wsId: number) => {
  const w = sql(service.ctx.db, "SELECT * FROM workspaces WHERE id = ?").get(wsId) as WorkspaceRow;
  return writeJsonKeepingNumbers(ok(workspaceTree(service.ctx.db, w)));
};

// Numbers kept as written and a body that is text: what a kept part must carry over unchanged.
const body = '{"price": 1.50, "id": 12345678901234567890, "tags": ["a"]}';
interface Fixture {
  wsId: number;
  projectId: number;
  folderId: number;
  subId: number;
  requestIds: number[];
  exampleId: number;
  envId: number;
}

async function workspaceWithTree(name: string): Promise<Fixture> {
  const wsId = (await api("POST", "/workspaces", { name })).id;
  const projectId = (await api("POST", `/workspace/${wsId}/projects`, { name: "P" })).id;
  const envId = (await api("POST", `/project/${projectId}/environments`, { name: "host", value: "a" })).id;
  const folderId = (await api("POST", `/project/${projectId}/folders`, { name: "F" })).id;
  const subId = (await api("POST", `/folder/${folderId}/children`, { name: "S" })).id;
  const requestIds: number[] = [];
  for (const [i, folder] of [folderId, folderId, subId].entries()) {
    const created = await call(service, "POST", `/folder/${folder}/requests`, {
      token,
      raw: `{"name":"R${i}","method":"post","url":"https://api.test/${i}","body_type":"json","body":${body},"params":[{"key":"n","value":1.0}]}`,
    });
    requestIds.push(created.body.data.id);
  }
  const exampleId = (
    await api("POST", `/request/${requestIds[0]}/examples`, { name: "E", response: { status: 200, body: "{}" } })
  ).id;
  return { wsId, projectId, folderId, subId, requestIds, exampleId, envId };
}

let a: Fixture;
let b: Fixture;

beforeAll(async () => {
  service = await startTestService();
  token = (await signIn(service)).token;
  a = await workspaceWithTree("A");
  b = await workspaceWithTree("B");
});
afterAll(() => service.stop());

describe("a workspace read after a change", () => {
  const changes: [string, (f: Fixture) => Promise<unknown>][] = [
    ["a request renamed", (f) => api("PATCH", `/folder/${f.folderId}/requests/${f.requestIds[0]}`, { name: "New" })],
    [
      "a request's body saved with kept numbers",
      (f) =>
        call(service, "PATCH", `/folder/${f.folderId}/requests/${f.requestIds[1]}`, {
          token,
          raw: '{"body":{"n":2.50,"big":98765432109876543210}}',
        }),
    ],
    ["an example saved", (f) => api("PATCH", `/request/${f.requestIds[0]}/examples/${f.exampleId}`, { name: "E2" })],
    [
      "requests reordered",
      (f) => api("PATCH", `/folder/${f.folderId}/requests/reorder`, { order: [...f.requestIds.slice(0, 2)].reverse() }),
    ],
    [
      "a request moved",
      (f) => api("PATCH", `/folder/${f.folderId}/requests/${f.requestIds[1]}`, { folder_id: f.subId }),
    ],
    ["a folder renamed", (f) => api("PATCH", `/folder/${f.folderId}/children/${f.subId}`, { name: "S2" })],
    ["a variable saved", (f) => api("PATCH", `/project/${f.projectId}/environments/${f.envId}`, { value: "b" })],
    ["a request duplicated", (f) => api("POST", `/folder/${f.subId}/requests/${f.requestIds[2]}/duplicate`, {})],
    ["a request deleted", (f) => api("DELETE", `/folder/${f.subId}/requests/${f.requestIds[2]}`)],
  ];

  it.each(changes)(
    "shows %s, as the database holds it, and leaves the other workspace's answer as it was",
    async (_, change) => {
      const otherBefore = await read(b.wsId);
      await read(a.wsId); // kept before the change
      await change(a);
      expect(await read(a.wsId)).toBe(fromDatabase(a.wsId));
      expect(await read(b.wsId)).toBe(otherBefore);
      expect(otherBefore).toBe(fromDatabase(b.wsId));
    },
  );

  it("shows a change made in the other workspace there, and only there", async () => {
    const before = await read(a.wsId);
    await read(b.wsId);
    await api("PATCH", `/folder/${b.folderId}/requests/${b.requestIds[0]}`, { url: "https://api.test/changed" });
    expect(await read(b.wsId)).toBe(fromDatabase(b.wsId));
    expect(await read(b.wsId)).toContain("https://api.test/changed");
    expect(await read(a.wsId)).toBe(before);
  });

  it("shows a stored row changed behind the service once the tree is built again", async () => {
    await read(a.wsId);
    service.ctx.db.prepare("UPDATE requests SET url = 'https://api.test/behind' WHERE id = ?").run(a.requestIds[1]);
    // Another request's save builds the tree again; the row changed behind it is read afresh too.
    await api("PATCH", `/folder/${a.folderId}/requests/${a.requestIds[0]}`, { name: "Other" });
    const text = await read(a.wsId);
    expect(text).toBe(fromDatabase(a.wsId));
    expect(text).toContain("https://api.test/behind");
  });
});
