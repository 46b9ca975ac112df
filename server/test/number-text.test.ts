import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  NumberText,
  readJsonKeepingNumbers,
  rememberNumberText,
  writeJsonKeepingNumbers,
  writeJsonKeepingNumbersInTurns,
} from "../src/http/numberText.ts";
import { TimeSlices } from "../src/turns.ts";
import { type TestService, call, signIn, startTestService } from "./harness.ts";

describe("the reader that keeps number text", () => {
  it.each([
    ["1.0", "1.0"],
    ["-0", "-0"],
    ["1E3", "1E3"],
    ["12345678901234567890", "12345678901234567890"],
    ["9007199254740993", "9007199254740993"],
    ["0.10", "0.10"],
  ])("keeps %s as written, in a list and an object", (number, text) => {
    const { value, numberText } = readJsonKeepingNumbers(`{"a":[${number}],"b":${number}}`);
    expect(numberText).toBe(true);
    expect((value as { b: unknown }).b).toEqual(new NumberText(text));
    expect(writeJsonKeepingNumbers(value)).toBe(`{"a":[${text}],"b":${text}}`);
    // A plain writer still sees the number's value.
    expect(JSON.stringify(value)).toBe(JSON.stringify(JSON.parse(`{"a":[${number}],"b":${number}}`)));
  });

  it.each([
    '{"a": 1, "b": [true, false, null, "x\\"\\u00e9\\n"], "c": {"": -0.0025}}',
    ' [ 0 , 1.5 , "\\\\" ] ',
    '{"__proto__": {"x": 1}, "k": "v"}',
    '{"a": 1, "a": 2}',
    '"text"',
    "null",
  ])("reads %s as the platform's reader does", (text) => {
    const { value, numberText } = readJsonKeepingNumbers(text);
    expect(numberText).toBe(false);
    expect(value).toEqual(JSON.parse(text));
    expect(Object.getPrototypeOf(value ?? {})).toBe(Object.getPrototypeOf(JSON.parse(text) ?? {}));
  });

  it.each([
    "",
    "{",
    "[1,]",
    '{"a":1,}',
    "01",
    "1.",
    ".5",
    "+1",
    "NaN",
    "tru",
    '"a\nb"',
    '"\\x"',
    "'a'",
    "[1] 2",
    '{"a" 1}',
    "\ufeff1",
  ])("refuses %j as the platform's reader does", (text) => {
    expect(() => JSON.parse(text)).toThrow(SyntaxError);
    expect(() => readJsonKeepingNumbers(text)).toThrow(SyntaxError);
  });
});

describe("free-form fields keep their numbers as written", () => {
  let service: TestService;
  let token: string;
  let wsId: number;
  let folderId: number;
  const send = (method: string, path: string, text: string) => call(service, method, path, { token, raw: text });
  const tree = () => call(service, "GET", `/workspaces/${wsId}`, { token });

  beforeAll(async () => {
    service = await startTestService();
    token = (await signIn(service)).token;
    wsId = (await call(service, "POST", "/workspaces", { token, body: { name: "Numbers" } })).body.data.id;
    const project = (await call(service, "POST", `/workspace/${wsId}/projects`, { token, body: { name: "P" } })).body
      .data;
    folderId = (await call(service, "POST", `/project/${project.id}/folders`, { token, body: { name: "F" } })).body.data
      .id;
  });
  afterAll(() => service.stop());

  const body = '{"price":1.0,"id":12345678901234567890,"tax":0.50,"count":3,"nested":[{"e":1E3}]}';
  const rows = '[{"key":"v","value":1.0,"disabled":false}]';

  it("in a created request, its answer and the tree", async () => {
    const created = await send(
      "POST",
      `/folder/${folderId}/requests`,
      `{"name":"Priced","body_type":"json","body":${body},"params":${rows},"headers":[],"auth":{"token":"t","n":2.0}}`,
    );
    expect(created.status).toBe(201);
    for (const text of [created.text, (await tree()).text]) {
      expect(text).toContain(`"body":${body}`);
      expect(text).toContain(`"params":${rows}`);
      expect(text).toContain('"auth":{"token":"t","n":2.0}');
    }
  });

  it("in an updated request and example, and a field changed again is written as it now stands", async () => {
    const request = (await call(service, "POST", `/folder/${folderId}/requests`, { token, body: { name: "R" } })).body
      .data;
    const updated = await send("PATCH", `/folder/${folderId}/requests/${request.id}`, `{"body":${body}}`);
    expect(updated.status).toBe(200);
    expect(updated.text).toContain(`"body":${body}`);

    const info = '{"status":200,"timeMs":12.50,"sizeBytes":2}';
    const example = await send(
      "POST",
      `/request/${request.id}/examples`,
      `{"name":"Ok","status":201.0,"response":{"total":10.0},"response_info":${info}}`,
    );
    expect(example.status, example.text).toBe(201);
    expect(example.body.data.status).toBe("201");
    expect(example.text).toContain(`"response_info":${info}`);
    expect(example.text).toContain('"response":{"total":10.0}');

    // The status still reads from a stored response information whose status has a fraction.
    const written = await send(
      "POST",
      `/request/${request.id}/examples`,
      '{"name":"Moved","status":"404","response_info":{"status":301.0}}',
    );
    const reread = await call(service, "PATCH", `/request/${request.id}/examples/${written.body.data.id}`, {
      token,
      body: { response: "x" },
    });
    expect(reread.body.data.status).toBe("301");

    const again = await call(service, "PATCH", `/folder/${folderId}/requests/${request.id}`, {
      token,
      body: { body: { price: 2 } },
    });
    expect(again.text).toContain('"body":{"price":2}');
  });

  it("typed fields take a number written with a fraction as before", async () => {
    const moved = await send("POST", `/folder/${folderId}/requests`, '{"name":"Typed","body":"{\\"a\\":1.0}"}');
    expect(moved.status).toBe(201);
    expect(moved.body.data.body).toBe('{"a":1.0}');
    const reorder = await send("PATCH", `/folder/${folderId}/requests/reorder`, `{"order":[${moved.body.data.id}.0]}`);
    expect(reorder.status, reorder.text).toBe(200);
    expect(reorder.body.data.order[0]).toBe(moved.body.data.id);
  });
});

describe("writing in turns", () => {
  const remembered = { price: 1.5, list: [1, 2] };
  rememberNumberText(remembered, readJsonKeepingNumbers('{"price":1.50,"list":[1,2]}').value);
  it.each([
    ["kept numbers deep inside", { a: [{ n: new NumberText("1.0") }, new NumberText("12345678901234567890")] }],
    ["members a plain writer leaves out", { u: undefined, f: () => 1, s: Symbol("x"), kept: "yes" }],
    ["holes a plain writer writes as null", [undefined, () => 1, Number.NaN, Infinity, null]],
    ["empty lists and objects", { a: [], o: {}, n: [[], [{}]] }],
    ["text that needs escapes", { 'k"ey\n': "line\u2028 é 😀 \u0000" }],
    ["a value with its own form", { when: new Date(0), body: remembered }],
    ["a plain value alone", "text"],
  ])("gives what the one-go writer gives: %s", async (_case, value) => {
    // Slices of no length: a turn between every two values.
    expect(await writeJsonKeepingNumbersInTurns(value, new TimeSlices(0))).toBe(writeJsonKeepingNumbers(value));
  });
});
