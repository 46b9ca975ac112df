// @vitest-environment node
import fc from "fast-check";
import { jsonText } from "../../test-support/request/jsonTextArbitrary";
import { compactJson, parseLooseJson } from "../../foundation";
import {
  exampleResponseBaseline,
  exampleResponseFields,
  exampleStatus,
  presentText,
  responseFieldsText,
} from "./exampleForms";
import { parseResponseInfo, snapshotFromExample, snapshotFromText, type ResponseSnapshot } from "./snapshot";

const snap = (over: Partial<ResponseSnapshot>): ResponseSnapshot => ({
  status: 200,
  statusText: "OK",
  ok: true,
  timeMs: 0,
  sizeBytes: 0,
  headers: {},
  body: "",
  contentType: "application/json",
  ...over,
});

describe("stored example responses in every shape", () => {
  test.each<[string, unknown, unknown, ResponseSnapshot | null]>([
    ["a body text without info", "hello", undefined, snap({ body: "hello", sizeBytes: 5 })],
    ["nothing", undefined, undefined, null],
    ["a blank text", "  \n", undefined, null],
    ["an empty list", "[]", undefined, null],
    [
      "our own pair of texts",
      '{"id":12345678901234567890,"f":1.0}',
      '{"status":201,"message":"Created","headers":{"x-a":"1"},"timeMs":12.5,"sizeBytes":34,"contentType":"application/vnd.x+json"}',
      snap({
        status: 201,
        statusText: "Created",
        timeMs: 12.5,
        sizeBytes: 34,
        headers: { "x-a": "1" },
        body: '{\n  "id": 12345678901234567890,\n  "f": 1.0\n}',
        contentType: "application/vnd.x+json",
      }),
    ],
    [
      "an info object with the older statusText and a content type in the headers",
      "plain",
      { status: "404", statusText: "Nope", headers: { "Content-Type": "text/plain" } },
      snap({
        status: 404,
        statusText: "Nope",
        ok: false,
        headers: { "Content-Type": "text/plain" },
        body: "plain",
        contentType: "text/plain",
      }),
    ],
    ["an info text that is no JSON counts as no info", "x", "garbage", snap({ body: "x", sizeBytes: 1 })],
    ["an empty info text is info that is present", "", "", snap({})],
    ["an info without status gives 0", "x", "{}", snap({ status: 0, statusText: "", ok: false, body: "x" })],
    [
      "a recorded response object in the body",
      '{"status":404,"headers":{"a":"b"},"data":{"error":"missing","n":1.50}}',
      undefined,
      snap({
        status: 404,
        statusText: "",
        ok: false,
        headers: { a: "b" },
        body: '{\n  "error": "missing",\n  "n": 1.50\n}',
        sizeBytes: 37,
      }),
    ],
    [
      "a list of one recorded response with a body text and message",
      [{ status: "500", message: "Boom", body: '{"e":1}' }],
      null,
      snap({ status: 500, statusText: "Boom", ok: false, body: '{\n  "e": 1\n}', sizeBytes: 12 }),
    ],
    [
      "a recorded response whose data is JSON text",
      { status: 200, timeMs: 3, data: "[1,2]", sizeBytes: 99 },
      undefined,
      snap({ statusText: "", timeMs: 3, sizeBytes: 99, body: "[\n  1,\n  2\n]" }),
    ],
    [
      "a status that is not three digits is no recorded response",
      '{"status":"2000","headers":{}}',
      undefined,
      snap({ body: '{\n  "status": "2000",\n  "headers": {}\n}', sizeBytes: 39 }),
    ],
    [
      "an object without metadata is a plain body",
      '{"status":200,"data":1}',
      undefined,
      snap({ body: '{\n  "status": 200,\n  "data": 1\n}', sizeBytes: 32 }),
    ],
    ["a list of two", "[1, 1.0]", undefined, snap({ body: "[\n  1,\n  1.0\n]", sizeBytes: 14 })],
    ["a number keeps its text", "1.0", undefined, snap({ body: "1.0", sizeBytes: 3 })],
    ["a boolean", true, undefined, snap({ body: "true", sizeBytes: 4 })],
    ["a JSON string is its content", '"quoted"', undefined, snap({ body: "quoted", sizeBytes: 6 })],
    [
      "a commented JSON text is read as JSON",
      '{"a":1} // note',
      undefined,
      snap({ body: '{\n  "a": 1\n}', sizeBytes: 12 }),
    ],
    [
      "a decoded object from the service",
      { a: [1] },
      undefined,
      snap({ body: '{\n  "a": [\n    1\n  ]\n}', sizeBytes: 22 }),
    ],
  ])("%s", (_name, response, info, expected) => {
    expect(snapshotFromExample(response, info)).toEqual(expected);
  });

  test("sizes count UTF-8 bytes", () => {
    expect(snapshotFromText("é€😀").sizeBytes).toBe(9);
    expect(snapshotFromText("x", 404, "Not Found")).toEqual(
      snap({ status: 404, statusText: "Not Found", ok: false, body: "x", sizeBytes: 1 }),
    );
  });

  test("parseResponseInfo defaults", () => {
    expect(parseResponseInfo("{}")).toEqual({
      status: 0,
      statusText: "",
      timeMs: 0,
      sizeBytes: 0,
      headers: {},
      contentType: "application/json",
    });
    expect(parseResponseInfo('{"headers":[1],"message":5,"statusText":"T","headers2":1}')).toMatchObject({
      headers: {},
      statusText: "T",
    });
    expect(parseResponseInfo("[1]")).toBeNull();
    expect(parseResponseInfo("not json")).toBeNull();
    expect(parseResponseInfo(undefined)).toBeNull();
  });
});

describe("exampleStatus", () => {
  test.each<[string, Record<string, unknown>, number | null]>([
    ["its own status as text", { status: "201" }, 201],
    ["its own status as a number", { status: 404, response_info: '{"status":500}' }, 404],
    ["no status, an info that is no JSON and a response text", { response_info: "x", response: "body" }, 200],
    ["an info with status 0 and a response text", { response_info: '{"status":0}', response: "body" }, null],
    ["the info's status", { status: "", response_info: '{"status":302}' }, 302],
    ["a recorded response in the body", { response: '{"status":418,"contentType":"text/plain"}' }, 418],
    ["nothing at all", {}, null],
    ["a status that is no number and no response", { status: "abc" }, null],
  ])("%s", (_name, example, status) => {
    expect(exampleStatus(example)).toBe(status);
  });
});

describe("example response fields and baselines", () => {
  test("the stored texts: body compact with its own tokens, info in its order", () => {
    const fields = exampleResponseFields(
      snap({
        status: 201,
        statusText: "Created",
        timeMs: 1.5,
        sizeBytes: 10,
        headers: { b: "1", a: "2" },
        body: '{\n  "n": 1.0,\n  "n": 12345678901234567890\n}',
        contentType: "application/json",
      }),
    );
    expect(fields).toEqual({
      response: '{"n":1.0,"n":12345678901234567890}',
      response_info:
        '{"status":201,"message":"Created","headers":{"b":"1","a":"2"},"timeMs":1.5,"sizeBytes":10,"contentType":"application/json"}',
    });
  });

  test.each([
    ["blank", "  \n ", ""],
    ["not JSON, kept as is", " plain text ", " plain text "],
  ])("a %s body", (_name, body, response) => {
    expect(exampleResponseFields(snap({ body })).response).toBe(response);
  });

  test("a baseline matches the same response, and not a changed one", () => {
    const stored = exampleResponseFields(snap({ status: 404, body: '{"a": 1.0}' }));
    const baseline = exampleResponseBaseline(stored.response, stored.response_info);
    expect(baseline).toBe(responseFieldsText(snap({ status: 404, body: '{\n  "a": 1.0\n}' })));
    expect(baseline).not.toBe(responseFieldsText(snap({ status: 404, body: '{"a": 1}' })));
    expect(exampleResponseBaseline(undefined, undefined)).toBeNull();
  });

  test.each<[unknown, string | undefined]>([
    [" text ", " text "],
    ["  ", undefined],
    [undefined, undefined],
    [null, undefined],
    [{ a: 1 }, '{"a":1}'],
    [[1], "[1]"],
    [0, "0"],
    [false, "false"],
  ])("presentText(%j)", (value, expected) => {
    expect(presentText(value)).toBe(expected);
  });
});

test("snapshot → stored fields → snapshot keeps the response, JSON token for token", () => {
  const snapshot = fc.record({
    status: fc.integer({ min: 100, max: 599 }),
    statusText: fc.string({ maxLength: 6 }),
    timeMs: fc.double({ min: 0, max: 1e6, noNaN: true }),
    sizeBytes: fc.nat(),
    headers: fc.dictionary(fc.string({ minLength: 1, maxLength: 5 }), fc.string({ maxLength: 5 })),
    // A body that is one JSON string reads back as its content: stored texts were once quoted twice.
    body: fc
      .oneof(fc.oneof(jsonText.array, jsonText.object), fc.string({ maxLength: 10 }))
      .filter((body) => typeof parseLooseJson(body) !== "string"),
    contentType: fc.constantFrom("application/json", "text/plain"),
  });
  fc.assert(
    fc.property(snapshot, (fields) => {
      const original: ResponseSnapshot = { ...fields, ok: fields.status >= 200 && fields.status < 300 };
      const stored = exampleResponseFields(original);
      const back = snapshotFromExample(stored.response, stored.response_info);
      if (!original.body.trim()) return;
      expect(back).not.toBeNull();
      expect({ ...back!, body: compactJson(back!.body) }).toEqual({ ...original, body: compactJson(original.body) });
      expect(responseFieldsText(back!)).toBe(responseFieldsText(original));
    }),
  );
});
