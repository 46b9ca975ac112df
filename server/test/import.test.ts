import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { importCollection } from "../src/transfer/import.ts";
import { type TestService, broadcastsSince, call, control, lastSeq, signIn, startTestService } from "./harness.ts";

let service: TestService;
let token: string;
let wsId: number;
const api = (method: string, path: string, body?: unknown) => call(service, method, path, { token, body });

const collection = {
  info: { name: "Shop API", schema: "https://schema.getpostman.com/json/collection/v2.1.0/collection.json" },
  auth: { type: "bearer", bearer: [{ key: "token", value: "{{token}}", type: "string" }] },
  variable: [{ key: "base", value: "https://shop.test" }, { key: "token", value: "abc" }],
  item: [
    { name: "Health", request: { method: "GET", url: "{{base}}/health" } },
    {
      name: "Products",
      item: [
        {
          name: "List", request: { method: "GET", url: "{{base}}/products?page=2", header: [{ key: "Accept", value: "application/json" }] },
          response: [{ name: "Two items", code: 200, status: "OK", header: [{ key: "Content-Type", value: "application/json" }], body: "[1,2]", originalRequest: { method: "GET", url: "{{base}}/products" } }],
        },
        {
          name: "Admin",
          auth: { type: "basic", basic: [{ key: "username", value: "ann" }, { key: "password", value: "pw" }] },
          item: [
            { name: "Upload", request: { method: "POST", url: "{{base}}/upload", body: { mode: "formdata", formdata: [{ key: "file", type: "file", src: "a.png" }, { key: "note", value: "hi", type: "text" }] } } },
            { name: "Form", request: { method: "PUT", url: "{{base}}/form", auth: { type: "noauth" }, body: { mode: "urlencoded", urlencoded: [{ key: "a", value: "1", disabled: true }] } } },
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
    expect(project.environments.map((e: { name: string; value: string }) => [e.name, e.value])).toEqual([["base", "https://shop.test"], ["token", "abc"]]);
    const [loose, products] = project.folders; // in document order
    expect(products.name).toBe("Products");
    expect(loose).toMatchObject({ name: "Shop API", requests: [{ name: "Health", auth_type: "bearer_token", auth: '{"token":"{{token}}"}' }] });
    const list = products.requests[0];
    expect(list).toMatchObject({ name: "List", method: "GET", url: "{{base}}/products?page=2" });
    expect(JSON.parse(list.params)).toEqual([{ key: "page", value: "2", disabled: false, order: 1, status: 1 }]);
    expect(JSON.parse(list.headers)).toEqual([{ key: "Accept", value: "application/json", disabled: false, order: 1, status: 1 }]);
    expect(list.examples[0]).toMatchObject({ name: "Two items", status: "200", url: "{{base}}/products" });
    expect(JSON.parse(list.examples[0].response)).toMatchObject({ status: 200, body: "[1,2]", contentType: "application/json" });
    const admin = products.children[0];
    const [upload, form] = admin.requests;
    expect(upload).toMatchObject({ body_type: "multipart_form", auth_type: "basic_auth", auth: '{"username":"ann","password":"pw"}' });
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
    const shape = (f: any): unknown => ({ name: f.name, children: f.children.map(shape), requests: f.requests.map((r: any) => [r.name, r.method, r.url, r.body_type, r.auth_type, r.examples.length]) });
    expect(second.folders.map(shape)).toEqual(first.folders.map(shape));
    expect(second.environments.map((e: any) => [e.name, e.value])).toEqual(first.environments.map((e: any) => [e.name, e.value]));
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
    await control(service, "POST", "/faults", { operation: "importCollection", count: 1, status: 503, message: "Store unavailable." });
    expect((await api("POST", `/workspace/${wsId}/import`, collection)).body).toEqual({ status: false, message: "Store unavailable." });
    expect(await broadcastsSince(service, seq)).toEqual([]);
    expect((await api("GET", `/workspaces/${wsId}`)).body.data).toEqual(before);

    // The same inside a transaction of our own, stopped after the first folder.
    const db = service.ctx.db;
    const count = () => (db.prepare("SELECT COUNT(*) AS n FROM folders").get() as { n: number }).n;
    const folders = count();
    let seen = 0;
    expect(() => db.transaction(() => importCollection(db, wsId, collection, () => { if (++seen === 1) throw new Error("disk full"); }))()).toThrow("disk full");
    expect(count()).toBe(folders);
  });
});
