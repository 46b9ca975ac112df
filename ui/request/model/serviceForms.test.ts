// @vitest-environment node
import fc from "fast-check";
import { jsonText } from "../../test-support/request/jsonTextArbitrary";
import { apiKeyHeaderName } from "../assembly/headers";
import { draftsEqual } from "./compare";
import { isFieldBody, newRequestDraft, type KeyValueRow, type RequestDraft } from "./draft";
import { fileFieldName } from "./rows";
import {
  blankExampleDraft,
  draftFromExample,
  draftFromRequest,
  draftFromRequestWithUrlParams,
  requestPayloadFromDraft,
} from "./serviceForms";
import { syncUrlFromParams } from "./url";

const kv = (rows: KeyValueRow[]) => rows.map((r) => [r.key, r.value, r.enabled]);

describe("drafts from saved requests", () => {
  test("a request in our own shape", () => {
    const draft = draftFromRequest({
      id: 42,
      name: "List users",
      method: "post",
      url: "{{base}}/users",
      params: '[{"key":"page","value":"1","disabled":false,"order":1,"status":1,"description":"which page"}]',
      headers: '[{"key":"Accept","value":"application/json","disabled":true,"order":1,"status":0}]',
      body_type: "json",
      body: '{"big": 12345678901234567890}',
      auth_type: "bearer_token",
      auth: '{"token":"{{token}}"}',
      auth_send: "header",
    });
    expect(draft).toMatchObject({
      id: "srv:42",
      type: "request",
      name: "List users",
      method: "POST",
      url: "{{base}}/users",
      body: '{"big": 12345678901234567890}',
      bodyType: "json",
      authType: "bearer",
      authToken: "{{token}}",
    });
    expect(draft.params).toMatchObject([{ key: "page", value: "1", enabled: true, comment: "which page" }]);
    expect(kv(draft.headers)).toEqual([["Accept", "application/json", false]]);
    expect(kv(draft.bodyFields)).toEqual([["big", "12345678901234567890", true]]);
  });

  test("an older shape: rows as decoded objects, other spellings, Postman auth", () => {
    const draft = draftFromRequest(
      {
        id: "7",
        method: "TRACE",
        params: [{ q: "x", status: 0 }],
        body_type: "x-www-form-urlencoded",
        body: [{ key: "a", value: 1 }],
        auth: { type: "apikey", apikey: { key: "X-K", value: "s" } },
      },
      "custom-id",
    );
    expect(draft).toMatchObject({
      id: "custom-id",
      name: "",
      method: "GET",
      url: "",
      body: "",
      bodyType: "form_urlencoded",
      authType: "apikey",
      authApiKeyName: "X-K",
      authApiKey: "s",
    });
    expect(kv(draft.params)).toEqual([["q", "x", false]]);
    expect(kv(draft.bodyFields)).toEqual([["a", "1", true]]);
  });

  test("nothing stored gives an empty GET without body or auth", () => {
    expect(draftFromRequest({ id: 1 })).toMatchObject({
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
  });

  test("with URL params, the rows follow the URL's query", () => {
    const draft = draftFromRequestWithUrlParams({
      id: 1,
      url: "x.test?a=1&b=2",
      params: '[{"key":"a","value":"0","description":"c"},{"key":"z","value":"9","disabled":true}]',
    });
    expect(kv(draft.params)).toEqual([
      ["a", "1", true],
      ["z", "9", false],
      ["b", "2", true],
    ]);
    expect(draft.params[0]!.comment).toBe("c");
  });
});

describe("a stored URL's query without stored rows", () => {
  const url = "{{origin}}/search?page=2&q=a%26b+c";

  test.each([
    ["no params at all", undefined],
    ["an empty list", []],
    ["an empty list as text", "[]"],
    ["a text that is no JSON", "nope"],
  ])("becomes the rows when the record holds %s", (_name, params) => {
    const draft = draftFromRequest({ id: 1, url, params });
    expect(kv(draft.params)).toEqual([
      ["page", "2", true],
      ["q", "a&b c", true],
    ]);
    expect(kv(draftFromExample({ id: 2, params }, "GET", url).params)).toEqual(kv(draft.params));
  });

  test("stored rows stand as they are, also beside a URL that differs", () => {
    const draft = draftFromRequest({ id: 1, url, params: [{ key: "page", value: "9", disabled: true }] });
    expect(kv(draft.params)).toEqual([["page", "9", false]]);
  });
});

describe("drafts from examples", () => {
  const example = {
    id: 9,
    name: "Not found",
    params: '[{"key":"id","value":"0"}]',
    body_type: "json",
    body: "{}",
    status: 404,
    response: "x",
  };

  test.each([
    ["the example's own method and URL", { method: "put", url: "/own" }, "PUT", "/own"],
    ["else the request's", {}, "DELETE", "/req"],
  ])("%s", (_name, over, method, url) => {
    const draft = draftFromExample({ ...example, ...over }, "delete", "/req");
    expect(draft).toMatchObject({
      id: "ex:9",
      type: "request",
      name: "Not found",
      method,
      url,
      body: "{}",
      bodyType: "json",
      authType: "none",
      authToken: "",
    });
    expect(kv(draft.params)).toEqual([["id", "0", true]]);
  });

  test("a placeholder while the detail loads has the identity only", () => {
    expect(blankExampleDraft(example, "patch", "/req")).toMatchObject({
      id: "ex:9",
      name: "Not found",
      method: "PATCH",
      url: "/req",
      params: [],
      headers: [],
      body: "",
      bodyFields: [],
      bodyType: "none",
      authType: "none",
    });
  });
});

describe("the service's request form", () => {
  test("keys in order, rows as compact JSON texts", () => {
    const draft: RequestDraft = {
      ...newRequestDraft("Upload", "POST"),
      url: "x.test",
      params: [{ id: "1", key: "a", value: "1", enabled: true, comment: "" }],
      headers: [],
      bodyType: "multipart",
      bodyFields: [{ id: "2", key: "f", value: "", enabled: true, fieldType: "file", filePath: "/tmp/a.png" }],
      authType: "basic",
      authUsername: "u",
    };
    expect(JSON.stringify(requestPayloadFromDraft(draft))).toBe(
      JSON.stringify({
        name: "Upload",
        method: "POST",
        url: "x.test",
        params: '[{"key":"a","value":"1","disabled":false,"order":1,"status":1}]',
        body_type: "multipart_form",
        body: '[{"key":"f","value":"a.png","type":"file","disabled":false,"order":1,"status":1}]',
        headers: "[]",
        auth_type: "basic_auth",
        auth: '{"username":"u","password":""}',
        auth_send: "header",
      }),
    );
  });
});

/** What a saved request keeps of a draft. */
function kept(draft: RequestDraft) {
  const rows = (list: KeyValueRow[]) =>
    list
      .filter((r) => [r.key, r.value, r.comment ?? ""].some((t) => t.trim()))
      .map((r) => ({ key: r.key, value: r.value, enabled: r.enabled, comment: (r.comment ?? "").trim() }));
  const fields = draft.bodyFields
    .filter((r) => [r.key, r.value, r.comment ?? "", r.filePath ?? ""].some((t) => t.trim()))
    .map((r) => ({
      key: r.key,
      value: r.fieldType === "file" ? fileFieldName(r) : r.value,
      enabled: r.enabled,
      fieldType: r.fieldType ?? "text",
    }));
  const auth =
    draft.authType === "bearer"
      ? [draft.authToken]
      : draft.authType === "basic"
        ? [draft.authUsername ?? "", draft.authPassword ?? ""]
        : draft.authType === "apikey"
          ? // the reader takes no API key value that is only white space
            [apiKeyHeaderName(draft.authApiKeyName), (draft.authApiKey ?? "").trim() ? draft.authApiKey : ""]
          : [];
  return {
    name: draft.name,
    method: draft.method,
    url: draft.url,
    params: rows(draft.params),
    headers: rows(draft.headers),
    bodyType: draft.bodyType,
    body: draft.bodyType === "json" ? draft.body.trim() : "",
    bodyFields: isFieldBody(draft.bodyType) ? fields : [],
    authType: draft.authType,
    auth,
  };
}

describe("draft → service form → draft", () => {
  const text = fc.string({ maxLength: 8 });
  const row = fc.record({ id: fc.uuid(), key: text, value: text, enabled: fc.boolean(), comment: text });
  const field = fc.oneof(
    fc.record({
      id: fc.uuid(),
      key: text,
      value: text,
      enabled: fc.boolean(),
      comment: text,
      fieldType: fc.constant("text" as const),
    }),
    fc.record({
      id: fc.uuid(),
      key: text,
      value: text,
      enabled: fc.boolean(),
      comment: text,
      fieldType: fc.constant("file" as const),
      filePath: fc.constantFrom("", "/home/u/a.png", "C:\\docs\\b.pdf", "/dir/"),
    }),
  );
  const body = fc.tuple(fc.constantFrom("", "// note\n", " "), jsonText.object).map(([prefix, json]) => prefix + json);
  const auth = fc.oneof(
    fc.constant({ authType: "none" as const }),
    fc.record({ authType: fc.constant("bearer" as const), authToken: text }),
    fc.record({ authType: fc.constant("basic" as const), authUsername: text, authPassword: text }),
    fc.record({ authType: fc.constant("apikey" as const), authApiKeyName: text, authApiKey: text }),
  );
  const draft = fc
    .record({
      name: text,
      method: fc.constantFrom("GET", "POST", "PUT", "PATCH", "DELETE", "HEAD", "OPTIONS" as const),
      url: fc.constantFrom("", "x.test/a?b=1", "HTTPS://{{Host}}/v1/{{id}}#f", "not a url at all"),
      params: fc.array(row, { maxLength: 4 }),
      headers: fc.array(row, { maxLength: 4 }),
      body,
      bodyFields: fc.array(field, { maxLength: 4 }),
      bodyType: fc.constantFrom("none" as const, "json" as const, "multipart" as const, "form_urlencoded" as const),
      auth,
    })
    .map(({ auth: credentials, ...rest }): RequestDraft => ({
      ...newRequestDraft(),
      ...rest,
      // The editor keeps the URL's query in step with the rows.
      url: syncUrlFromParams(rest.url, rest.params),
      authToken: "",
      ...credentials,
    }));

  test("keeps what the service stores, JSON body texts token for token", () => {
    fc.assert(
      fc.property(draft, (original) => {
        const back = draftFromRequest({ id: 1, ...requestPayloadFromDraft(original) });
        expect(kept(back)).toEqual(kept(original));
      }),
    );
  });

  test("saving twice changes nothing", () => {
    fc.assert(
      fc.property(draft, (original) => {
        const once = draftFromRequest({ id: 1, ...requestPayloadFromDraft(original) });
        const twice = draftFromRequest({ id: 1, ...requestPayloadFromDraft(once) });
        expect(draftsEqual(once, twice)).toBe(true);
        expect(requestPayloadFromDraft(twice)).toEqual(requestPayloadFromDraft(once));
      }),
    );
  });
});
