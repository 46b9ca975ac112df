// @vitest-environment node
import { draftsEqual } from "./compare";
import { cloneDraft, generateRowId, newBodyField, newRequestDraft, type RequestDraft } from "./draft";
import { httpMethods, isHttpMethod, methodClass, normalizeMethod } from "./methods";

test("a new draft is an empty GET named New Request", () => {
  expect(newRequestDraft()).toMatchObject({
    type: "request",
    name: "New Request",
    method: "GET",
    url: "",
    params: [],
    headers: [],
    body: "",
    bodyFields: [],
    bodyType: "none",
    authType: "none",
    authToken: "",
  });
  expect(newRequestDraft("Create", "POST")).toMatchObject({ name: "Create", method: "POST" });
  expect(newBodyField()).toMatchObject({ key: "", value: "", enabled: true, fieldType: "text", comment: "" });
});

test("row ids are base-36 time and randomness, distinct across many", () => {
  const ids = Array.from({ length: 2000 }, generateRowId);
  expect(new Set(ids).size).toBe(ids.length);
  expect(ids.every((id) => /^[0-9a-z]+$/.test(id))).toBe(true);
});

describe("methods", () => {
  test("the menu order", () => {
    expect(httpMethods).toEqual(["GET", "POST", "PUT", "PATCH", "DELETE", "HEAD", "OPTIONS"]);
  });

  test.each<[unknown, string]>([
    ["patch", "PATCH"],
    [" options ", "OPTIONS"],
    ["", "GET"],
    [undefined, "GET"],
    ["TRACE", "GET"],
    [5, "GET"],
  ])("normalizeMethod(%j) is %s", (stored, method) => {
    expect(normalizeMethod(stored)).toBe(method);
  });

  test("isHttpMethod takes exact members only; methodClass upper-cases", () => {
    expect([isHttpMethod("GET"), isHttpMethod("get"), isHttpMethod(" GET")]).toEqual([true, false, false]);
    expect([methodClass("delete"), methodClass(""), methodClass(undefined)]).toEqual([
      "pm-method-DELETE",
      "pm-method-GET",
      "pm-method-GET",
    ]);
  });
});

describe("the unsaved-changes comparison", () => {
  const base: RequestDraft = {
    ...newRequestDraft("Req", "POST"),
    id: "srv:1",
    url: "x.test",
    params: [
      { id: "1", key: "a", value: "1", enabled: true },
      { id: "2", key: "b", value: "2", enabled: false, comment: "" },
    ],
    bodyType: "json",
    body: '{"a": 1, "b": [1.0, 2]}',
    bodyFields: [{ id: "3", key: "f", value: "", enabled: true, fieldType: "file", filePath: "/a.png" }],
  };
  const renumbered = (rows: RequestDraft["params"]) => rows.map((r, i) => ({ ...r, id: `new${i}` }));

  test.each<[string, Partial<RequestDraft>, boolean]>([
    ["a JSON body differing only in white space", { body: '{\n  "a": 1,\n  "b": [1.0, 2]\n}' }, true],
    ["rows differing only in ids", { params: renumbered(base.params), bodyFields: renumbered(base.bodyFields) }, true],
    [
      "draft id and an absent comment",
      { id: "other", params: base.params.map((r) => ({ ...r, comment: r.comment ?? "" })) },
      true,
    ],
    ["a name differing in outer spaces", { name: "  Req " }, true],
    ["an absent credential against an empty one", { authUsername: undefined }, true],
    ["rows in another order", { params: [...base.params].reverse() }, false],
    ["a file field's path", { bodyFields: [{ ...base.bodyFields[0]!, filePath: "/b.png" }] }, false],
    ["a number written another way", { body: '{"a": 1, "b": [1, 2]}' }, false],
    ["a repeated key", { body: '{"a": 1, "a": 1, "b": [1.0, 2]}' }, false],
    ["a commented JSON body against the plain one", { body: '{"a": 1, "b": [1.0, 2]} // c' }, false],
    ["the body kind", { bodyType: "none" }, false],
    ["a disabled flag", { params: [base.params[0]!, { ...base.params[1]!, enabled: true }] }, false],
    ["a comment", { params: [{ ...base.params[0]!, comment: "x" }, base.params[1]!] }, false],
  ])("%s: equal is %s", (_name, change, equal) => {
    expect(draftsEqual(base, { ...base, ...change })).toBe(equal);
  });

  test("a text body of another kind is compared as written", () => {
    const form = { ...base, bodyType: "form_urlencoded" as const };
    expect(draftsEqual(form, { ...form, body: '{"a":1,"b":[1.0,2]}' })).toBe(false);
  });

  test("a clone shares nothing and equals its source", () => {
    const copy = cloneDraft(base);
    expect(draftsEqual(copy, base)).toBe(true);
    copy.params[0]!.value = "changed";
    copy.bodyFields[0]!.filePath = "/other";
    expect(base.params[0]!.value).toBe("1");
    expect(base.bodyFields[0]!.filePath).toBe("/a.png");
  });
});
