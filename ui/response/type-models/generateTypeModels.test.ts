import { generateTypeModels, requestSample, responseSample, type TypeModelInput } from "./generateTypeModels";
import { defaultTypeNames } from "./typeModelNames";

const input = (over: Partial<TypeModelInput>): TypeModelInput => ({
  lang: "typescript",
  source: "both",
  request: { bodyType: "json", body: "" },
  response: null,
  requestTypeName: "PingRequest",
  responseTypeName: "PingResponse",
  ...over,
});

describe("samples", () => {
  test.each([
    ["a service-style answer: its data", '{"data": {"id": 1}, "message": "ok"}', '{"id":1}'],
    ["data that is null", '{"data": null}', "null"],
    ["no data: the whole answer", '{"id": 1}', '{"id":1}'],
    ["a list is never unwrapped", '[{"data": 1}]', '[{"data":1}]'],
    ["single quotes are no JSON", "{'id': 1}", null],
    ["comments and trailing commas read", '{"id": 1, // x\n}', '{"id":1}'],
    ["not JSON", "<html>", null],
  ])("response: %s", (_, body, sample) => expect(responseSample({ body })).toBe(sample));

  test("the request body counts only as JSON", () => {
    expect(requestSample({ bodyType: "json", body: '{"name": "a",}' })).toBe('{"name":"a"}');
    expect(requestSample({ bodyType: "multipart", body: '{"name": "a"}' })).toBeNull();
  });
});

test.each([
  [
    "request",
    { request: { bodyType: "multipart", body: '{"a":1}' }, response: { body: '{"a":1}' } },
    "// Add a valid JSON request body to generate a model.",
  ],
  [
    "response",
    { response: { body: "not json" } },
    "// Send the request or select an example to capture a JSON response.",
  ],
  ["both", { response: null }, "// Provide JSON in the request body and/or response to generate models."],
] as const)("no sample for source %s: a comment says what is missing", async (source, over, text) => {
  expect(await generateTypeModels(input({ source, ...over }))).toBe(text);
});

describe("the generator", { timeout: 30_000 }, () => {
  test("both samples become named types, request first", async () => {
    const text = await generateTypeModels(
      input({
        request: { bodyType: "json", body: '{"userName": "a"}' },
        response: { body: '{"data": {"id": 1, "tags": ["x"]}}' },
      }),
    );
    expect(text.indexOf("interface PingRequest")).toBeGreaterThanOrEqual(0);
    expect(text.indexOf("interface PingRequest")).toBeLessThan(text.indexOf("interface PingResponse"));
    expect(text).toMatch(/id:\s+number/);
    expect(text).toMatch(/tags:\s+string\[\]/);
    // Types only: no converter functions.
    expect(text).not.toMatch(/function|class Convert/);
  });

  test.each(["python", "go", "rust", "schema"] as const)("%s gives its own output", async (lang) => {
    const text = await generateTypeModels(input({ lang, source: "response", response: { body: '{"id": 1}' } }));
    expect(text.length).toBeGreaterThan(0);
    expect(text).toContain(lang === "schema" ? '"PingResponse"' : "PingResponse");
  });
});

test.each([
  ["get user #2", "getuser2Request", "getuser2Response"],
  ["  Échec ", "checRequest", "checResponse"],
  ["#!?", "RequestBody", "ResponseBody"],
  ["", "RequestBody", "ResponseBody"],
])("default type names of %j", (name, requestTypeName, responseTypeName) => {
  expect(defaultTypeNames(name)).toEqual({ requestTypeName, responseTypeName });
});
