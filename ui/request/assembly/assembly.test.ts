// @vitest-environment node
import { newRequestDraft, type KeyValueRow, type RequestDraft } from "../model/draft";
import { buildFinalUrl } from "./finalUrl";
import { apiKeyHeaderName, buildRequestHeaders } from "./headers";
import { buildOutgoingBody, multipartPartsFromFields } from "./outgoingBody";
import { substituteVariables } from "./variables";

const vars = [
  { name: "host", value: "Api.Test" },
  { name: "id", value: "a b&c" },
  { name: "token", value: "tok" },
  { name: "n", value: "42" },
];
const substitute = (text: string) => substituteVariables(text, vars);
const identity = (text: string) => text;
const row = (key: string, value: string, over: Partial<KeyValueRow> = {}): KeyValueRow => ({
  id: key + value,
  key,
  value,
  enabled: true,
  ...over,
});
const draft = (over: Partial<RequestDraft>): RequestDraft => ({ ...newRequestDraft("R", "POST"), ...over });

describe("buildFinalUrl", () => {
  test.each<[string, string, KeyValueRow[], string]>([
    ["no scheme, own query replaced by the rows", "example.test/p?x=1", [row("y", "2")], "http://example.test/p?y=2"],
    ["an empty URL gives nothing", "   ", [row("y", "2")], ""],
    [
      "references in the URL and rows, values encoded",
      " {{host}}/u/{{n}}#top ",
      [row("q", "{{id}}"), row("off", "1", { enabled: false })],
      "http://Api.Test/u/42?q=a+b%26c#top",
    ],
    ["a scheme in any case is kept", "HTTPS://x.test", [], "HTTPS://x.test"],
    [
      "a text that is no URL comes back with its scheme for the caller to reject",
      "exa mple:99999",
      [row("a", "1")],
      "http://exa mple:99999?a=1",
    ],
    [
      "an unresolved reference stays readable for the check",
      "x.test",
      [row("k", "{{missing}}")],
      "http://x.test?k={{missing}}",
    ],
  ])("%s", (_name, url, rows, expected) => {
    expect(buildFinalUrl(url, rows, substitute)).toBe(expected);
  });
});

describe("buildOutgoingBody", () => {
  test.each<[string, Partial<RequestDraft>, unknown]>([
    ["GET never carries a body", { method: "GET", bodyType: "json", body: '{"a":1}' }, { body: null }],
    ["HEAD neither", { method: "HEAD", bodyType: "json", body: '{"a":1}' }, { body: null }],
    ["OPTIONS neither", { method: "OPTIONS", bodyType: "json", body: '{"a":1}' }, { body: null }],
    ["kind none", { bodyType: "none", body: '{"a":1}' }, { body: null }],
    ["a blank JSON body", { bodyType: "json", body: " \n " }, { body: null }],
    [
      "JSON with comments and a trailing comma goes compact, tokens kept",
      { bodyType: "json", body: '{\n  // who\n  "id": 12345678901234567890,\n  "f": 1.0,\n  "a": 1, "a": 2,\n}' },
      { body: '{"id":12345678901234567890,"f":1.0,"a":1,"a":2}', contentType: "application/json" },
    ],
    [
      "unparseable JSON is sent trimmed and otherwise as typed",
      { bodyType: "json", body: "  {a: 1}  " },
      { body: "{a: 1}", contentType: "application/json" },
    ],
    [
      "references are substituted after compaction, anywhere",
      { method: "DELETE", bodyType: "json", body: '{ "n": {{n}}, "h": "{{ host }}" }' },
      { body: '{ "n": 42, "h": "Api.Test" }', contentType: "application/json" },
    ],
    [
      "a reference inside valid JSON",
      { method: "PUT", bodyType: "json", body: '{ "h": "{{host}}" }' },
      { body: '{"h":"Api.Test"}', contentType: "application/json" },
    ],
    [
      "form fields encoded, field type ignored",
      {
        method: "PATCH",
        bodyType: "form_urlencoded",
        bodyFields: [
          row("a b", "{{id}}"),
          row("f", "x.png", { fieldType: "file" }),
          row("off", "1", { enabled: false }),
          row(" ", "v"),
        ],
      },
      { body: "a+b=a+b%26c&f=x.png", contentType: "application/x-www-form-urlencoded" },
    ],
    [
      "form fields all disabled",
      { bodyType: "form_urlencoded", bodyFields: [row("a", "1", { enabled: false })] },
      { body: null },
    ],
    [
      "multipart with nothing to send",
      { bodyType: "multipart", bodyFields: [row("f", "", { fieldType: "file" })] },
      { body: null },
    ],
  ])("%s", (_name, over, expected) => {
    expect(buildOutgoingBody(draft(over), substitute)).toEqual(expected);
  });

  test("multipart: text parts substituted, file parts by path, a file field without a path skipped", () => {
    const fields = [
      row(" {{n}} ", "{{token}}", { fieldType: "text" }),
      row("doc", "", { fieldType: "file", filePath: "  /home/u/My Report.pdf " }),
      row("named", " shown.png ", { fieldType: "file", filePath: "C:\\pics\\raw.png" }),
      row("nopath", "x", { fieldType: "file", filePath: " " }),
      row("off", "1", { enabled: false }),
    ];
    const body = buildOutgoingBody(draft({ bodyType: "multipart", bodyFields: fields }), substitute);
    expect(body).toEqual({
      body: null,
      multipartParts: [
        { kind: "text", fieldName: " 42 ", value: "tok", filePath: null, fileName: null },
        { kind: "file", fieldName: "doc", value: null, filePath: "/home/u/My Report.pdf", fileName: "My Report.pdf" },
        { kind: "file", fieldName: "named", value: null, filePath: "C:\\pics\\raw.png", fileName: "shown.png" },
      ],
    });
    expect(multipartPartsFromFields(fields, identity)[0]).toEqual({
      kind: "text",
      fieldName: " {{n}} ",
      value: "{{token}}",
      filePath: null,
      fileName: null,
    });
  });
});

describe("buildRequestHeaders", () => {
  const jsonBody = { body: "{}", contentType: "application/json" };

  test.each<[string, Partial<RequestDraft>, Record<string, string>]>([
    [
      "same name in two cases joins the values",
      { headers: [row("Accept", "a"), row("accept", " b\t")] },
      { accept: "a, b" },
    ],
    [
      "disabled rows and rows without a key are left out",
      { headers: [row("X-Off", "1", { enabled: false }), row("", "v"), row("X-On", "{{token}}")] },
      { "x-on": "tok" },
    ],
    [
      "names in ascending order",
      { headers: [row("Zeta", "1"), row("Alpha", "2"), row("m", "3")] },
      { alpha: "2", m: "3", zeta: "1" },
    ],
    [
      "bearer replaces a user Authorization in another case",
      {
        authType: "bearer",
        authToken: "{{token}}",
        headers: [row("AUTHORIZATION", "mine"), row("authorization", "too")],
      },
      { authorization: "Bearer tok" },
    ],
    [
      "basic replaces it too, Base64 of substituted user:password",
      { authType: "basic", authUsername: "{{n}}", authPassword: "pässword", headers: [row("Authorization", "x")] },
      { authorization: "Basic " + btoa("42:p\u00e4ssword") },
    ],
    [
      "basic without a password",
      { authType: "basic", authUsername: "u", authPassword: undefined },
      { authorization: "Basic dTo=" },
    ],
    [
      "API key under its own name replaces a row of that name",
      { authType: "apikey", authApiKeyName: " X-Token ", authApiKey: "{{token}}", headers: [row("x-token", "row")] },
      { "x-token": "tok" },
    ],
    [
      "API key with a blank name goes under X-API-Key",
      { authType: "apikey", authApiKeyName: "  ", authApiKey: "k", headers: [row("X-Api-Key", "row")] },
      { "x-api-key": "k" },
    ],
    [
      "an empty credential adds nothing",
      { authType: "bearer", authToken: "", headers: [row("Authorization", "mine")] },
      { authorization: "mine" },
    ],
    ["basic without a user name adds nothing", { authType: "basic", authUsername: "", authPassword: "p" }, {}],
    ["an API key without a value adds nothing", { authType: "apikey", authApiKeyName: "X-K", authApiKey: "" }, {}],
    [
      "credentials of another kind are not sent",
      { authType: "none", authToken: "t", authUsername: "u", authApiKey: "k" },
      {},
    ],
  ])("%s", (_name, over, expected) => {
    expect(buildRequestHeaders(draft(over), substitute)).toEqual(expected);
  });

  test("the API key name {{n}} is not a valid header name, so it fails rather than being substituted", () => {
    expect(() =>
      buildRequestHeaders(draft({ authType: "apikey", authApiKeyName: "{{n}}", authApiKey: "k" }), substitute),
    ).toThrow(/Invalid header name/);
  });

  test.each<[string, Partial<RequestDraft>, Record<string, string>]>([
    ["the body's type is added", {}, { "content-type": "application/json" }],
    [
      "a user Content-Type in any case wins",
      { headers: [row("CONTENT-TYPE", "text/plain")] },
      { "content-type": "text/plain" },
    ],
  ])("content type: %s", (_name, over, expected) => {
    expect(buildRequestHeaders(draft(over), identity, jsonBody)).toEqual(expected);
  });

  test("no content type without a text body; multipart parts add none", () => {
    expect(buildRequestHeaders(draft({}), identity, { body: null, contentType: "application/json" })).toEqual({});
    expect(
      buildRequestHeaders(draft({}), identity, {
        body: null,
        multipartParts: [{ kind: "text", fieldName: "a", value: "b", filePath: null, fileName: null }],
      }),
    ).toEqual({});
  });

  test.each<[string, Partial<RequestDraft>, RegExp]>([
    ["a name with a space", { headers: [row("X Bad", "1")] }, /Invalid header name: "X Bad"/],
    ["a name with a colon", { headers: [row("X:", "1")] }, /Invalid header name/],
    ["a substituted name that turns invalid", { headers: [row("{{id}}", "1")] }, /Invalid header name: "a b&c"/],
    ["a line break inside a value", { headers: [row("X-A", "one\r\ntwo")] }, /"X-A".*line break/],
    ["a NUL in a value", { headers: [row("X-A", "a\u0000b")] }, /NUL/],
    ["a line break in the bearer token", { authType: "bearer", authToken: "t\nInjected: 1" }, /line break/],
    ["a Basic credential above U+00FF", { authType: "basic", authUsername: "user€" }, /Basic/],
  ])("fails on %s", (_name, over, message) => {
    expect(() => buildRequestHeaders(draft(over), substitute)).toThrow(message);
  });

  test("line breaks at the edges of a value are trimmed, not refused", () => {
    expect(buildRequestHeaders(draft({ headers: [row("X-A", "\r\n v \n")] }), identity)).toEqual({ "x-a": "v" });
  });

  test("apiKeyHeaderName", () => {
    expect([apiKeyHeaderName(undefined), apiKeyHeaderName(" "), apiKeyHeaderName(" X-K ")]).toEqual([
      "X-API-Key",
      "X-API-Key",
      "X-K",
    ]);
  });
});
