import { exampleResponseFields } from "../request";
import {
  mergeExample,
  openRecordWrapper,
  readCreatedId,
  readCreatedRecord,
  readEventRecord,
  readParentId,
  resolveActiveExample,
  toNumericId,
  unwrapEventPayload,
} from "./readers";

test.each([
  [5, 5],
  [0, 0],
  [-3, -3],
  [" 12 ", 12],
  ["12a", undefined],
  ["", undefined],
  [null, undefined],
  [true, undefined],
  [{}, undefined],
  [NaN, undefined],
])("toNumericId(%j)", (value, id) => expect(toNumericId(value)).toBe(id));

test.each([
  ["JSON text", '{"data":{"id":3}}', { id: 3 }],
  ["not JSON", "oops", "oops"],
  ["data beside original stops", { data: { id: 1 }, original: {} }, { data: { id: 1 }, original: {} }],
  ["original's data", { original: { data: { id: 4, data: { id: 5 } } } }, { id: 4, data: { id: 5 } }],
  ["bare", { id: 2 }, { id: 2 }],
])("openRecordWrapper: %s", (_name, value, opened) => expect(openRecordWrapper(value)).toEqual(opened));

test.each([
  ["data as JSON text", { data: '{"id":3}' }, { id: 3 }],
  ["data that is not JSON", { data: "x" }, { data: "x" }],
  ["original does not stop", { data: { id: 1 }, original: {} }, { id: 1 }],
])("unwrapEventPayload: %s", (_name, value, opened) => expect(unwrapEventPayload(value)).toEqual(opened));

describe("readEventRecord", () => {
  test("the payload's parent id wins; request fields come from the wrapper; the payload is not changed", () => {
    const payload = {
      folder_id: 1,
      request: { folderId: 2, headers: {}, method: "GET", original: { data: { id: 9, folder_id: 3, method: null } } },
    };
    const copy = structuredClone(payload);
    const { record, meta } = readEventRecord(JSON.stringify(payload), "request");
    expect(record).toEqual({ id: 9, folder_id: 3, method: "GET" });
    expect(meta).toEqual({ folder_id: 1, folderId: 2 });
    expect(payload).toEqual(copy);
  });
  test("falls back to data, model, item, then the payload itself", () => {
    expect(readEventRecord({ model: { id: 4 } }, "folder").record).toEqual({ id: 4 });
    expect(readEventRecord({ id: 5, project_id: 2 }, "folder")).toEqual({
      record: { id: 5, project_id: 2 },
      meta: { project_id: 2 },
    });
    expect(readEventRecord({ nothing: 1 }, "folder").record).toBeNull();
    expect(readEventRecord(7, "folder")).toEqual({ record: null, meta: {} });
  });
});

test.each([
  ["null beats the meta", { parent_id: null }, { parent_id: 3 }, null],
  ["the text null", { parent_id: "null" }, { parent_id: 3 }, null],
  ["camelCase digits", { parentId: "5" }, {}, 5],
  ["the meta's", {}, { parentId: 8 }, 8],
  ["nothing", {}, {}, undefined],
])("readParentId: %s", (_name, record, meta, parent) =>
  expect(readParentId(record, meta, "parent_id", "parentId")).toBe(parent),
);

test.each([
  ["inner folder, id as text", '{"folder":{"id":"12","name":"a"}}', { id: "12", name: "a" }, 12],
  ["id 0", { id: 0 }, { id: 0 }, null],
  ["under data", { status: true, data: { request: { id: 4 } } }, { id: 4 }, 4],
  ["nothing", { message: "ok" }, null, null],
])("readCreatedRecord: %s", (_name, answer, record, id) => {
  expect(readCreatedRecord(answer)).toEqual(record);
  expect(readCreatedId(answer)).toBe(id);
});

describe("mergeExample", () => {
  const stored = exampleResponseFields({
    status: 200,
    statusText: "OK",
    headers: {},
    body: '{"a":1}',
    timeMs: 3,
    sizeBytes: 7,
    contentType: "application/json",
  } as never);
  const cached = { id: 1, name: "old", method: "GET", url: "u", body: '{\n  // note\n  "x": 1\n}', ...stored };

  test("a bare status rewrites the stored response with its phrase", () => {
    const merged = mergeExample(cached, { id: 1, name: "new", method: "POST", url: "v", status: 404 });
    expect(merged).toMatchObject({ name: "new", method: "POST", url: "v", status: "404", body: cached.body });
    expect(JSON.parse(String(merged.response_info))).toMatchObject({ status: 404, message: "Not Found" });
  });

  test("an equivalent incoming body keeps the cached text with its comments", () => {
    const merged = mergeExample(cached, { id: 1, name: "n", method: "GET", url: "u", body: '{"x":1}' });
    expect(merged.body).toBe(cached.body);
    expect(merged.status).toBe("200");
  });

  test("resolveActiveExample merges the tree copy over the detail", () => {
    expect(
      resolveActiveExample("1", { treeExamples: [{ id: 1, name: "tree", method: "GET", url: "u" }], detail: cached }),
    ).toMatchObject({ name: "tree", status: "200" });
    expect(resolveActiveExample(2, { treeExamples: [], detail: null })).toBeNull();
  });
});
