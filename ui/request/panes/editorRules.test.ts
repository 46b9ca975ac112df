// @vitest-environment node
import { newRequestDraft, type KeyValueRow, type RequestDraft } from "../model/draft";
import { beautifyBody, convertToJson, switchBodyType } from "./bodyEditing";
import { applyPresetHeader, presetHeaders, subTabCounts, switchAuthType } from "./options";

const row = (key: string, value: string, extra: Partial<KeyValueRow> = {}): KeyValueRow => ({
  id: key + ":" + value,
  key,
  value,
  enabled: true,
  ...extra,
});
const draftWith = (change: Partial<RequestDraft>): RequestDraft => ({ ...newRequestDraft(), ...change });
const preset = (id: string) => presetHeaders.find((p) => p.id === id)!;
const applied = (draft: RequestDraft, change: Partial<RequestDraft>) => ({ ...draft, ...change });

describe("preset headers", () => {
  test("a chip fills the first row of its key in any case and enables it, else appends", () => {
    const rows = [
      row("X", "1"),
      row(" content-TYPE ", "text/plain", { enabled: false }),
      row("Content-Type", "second"),
    ];
    const next = applyPresetHeader(rows, preset("json-content-type"));
    expect(next.map((r) => [r.key, r.value, r.enabled])).toEqual([
      ["X", "1", true],
      [" content-TYPE ", "application/json", true],
      ["Content-Type", "second", true],
    ]);
    const added = applyPresetHeader([row("X", "1")], preset("json-accept"));
    expect(added.map((r) => [r.key, r.value, r.enabled])).toEqual([
      ["X", "1", true],
      ["Accept", "application/json", true],
    ]);
  });

  test("the two Authorization chips overwrite each other", () => {
    const bearer = applyPresetHeader([], preset("auth-bearer"));
    const basic = applyPresetHeader(bearer, preset("auth-basic"));
    expect(basic.map((r) => [r.key, r.value])).toEqual([["Authorization", "Basic "]]);
  });
});

describe("auth type", () => {
  const filled = draftWith({
    authType: "basic",
    authToken: "t",
    authUsername: "u",
    authPassword: "p",
    authApiKeyName: "k",
    authApiKey: "v",
  });
  test("the same type keeps every credential; another empties all five", () => {
    expect(switchAuthType(filled, "basic")).toBeNull();
    expect(applied(filled, switchAuthType(filled, "bearer")!)).toMatchObject({
      authType: "bearer",
      authToken: "",
      authUsername: "",
      authPassword: "",
      authApiKeyName: "",
      authApiKey: "",
    });
  });
});

describe("sub-tab counts", () => {
  test("enabled rows with a key count; a value alone or a disabled row does not", () => {
    const draft = draftWith({
      params: [row("a", "1"), row("", "only value"), row("b", "2", { enabled: false })],
      headers: [row("H", "")],
      authType: "apikey",
      bodyType: "none",
    });
    expect(subTabCounts(draft)).toEqual({ params: 1, auth: 1, headers: 1, body: 0, code: 0 });
  });
});

describe("switching the body type", () => {
  const field = (key: string, value: string, extra: Partial<KeyValueRow> = {}) =>
    row(key, value, { fieldType: "text", ...extra });

  test.each<[string, string, string]>([
    ["a list of numbers", "[1,2,3]", "{}"],
    ["an object", '{"a":1,"b":{"c":true}}', '{"a":"1","b":"{\\"c\\":true}"}'],
    ["text that does not parse", "not json", "{}"],
  ])("none to JSON with %s rebuilds the text from its fields", (_what, body, expected) => {
    const draft = draftWith({ bodyType: "none", body });
    expect(switchBodyType(draft, "json")).toEqual({ bodyType: "json", body: expected });
  });

  test("JSON to multipart and back rebuilds the text from the fields; disabled fields leave it", () => {
    let draft = draftWith({ bodyType: "json", body: '{"a":"1", "b": 2} // note' });
    draft = applied(draft, switchBodyType(draft, "multipart"));
    expect(draft.body).toBe("");
    expect(draft.bodyFields.map((f) => [f.key, f.value])).toEqual([
      ["a", "1"],
      ["b", "2"],
    ]);
    draft = {
      ...draft,
      bodyFields: [draft.bodyFields[0]!, { ...draft.bodyFields[1]!, enabled: false }, field("c", "3")],
    };
    draft = applied(draft, switchBodyType(draft, "json"));
    expect(draft.body).toBe('{"a":"1","c":"3"}');
  });

  test("none keeps the text and the fields; the same type changes nothing", () => {
    const draft = draftWith({ bodyType: "multipart", body: "kept", bodyFields: [field("k", "v")] });
    expect(switchBodyType(draft, "none")).toEqual({ bodyType: "none" });
    expect(switchBodyType(draft, "multipart")).toEqual({ bodyType: "multipart" });
  });

  test("a form type without fields gets one empty field; form types pass their fields on, files too", () => {
    const empty = switchBodyType(draftWith({ bodyType: "none", body: "" }), "form_urlencoded");
    expect(empty.body).toBe("");
    expect(empty.bodyFields).toHaveLength(1);
    expect(empty.bodyFields![0]).toMatchObject({ key: "", value: "", enabled: true, fieldType: "text" });
    const file = field("f", "a.bin", { fieldType: "file", filePath: "/tmp/a.bin" });
    expect(
      switchBodyType(draftWith({ bodyType: "multipart", bodyFields: [file] }), "form_urlencoded").bodyFields,
    ).toEqual([file]);
  });
});

describe("Convert to JSON", () => {
  test.each<[string, string, unknown]>([
    ["loose JSON is only indented", '{"a": 1, /* c */ "b": [1,2],}', { a: 1, b: [1, 2] }],
    [
      "bare keys, single quotes and bare words",
      "{name: 'Ann \"A\"', age: 3, ok: true, none: null, role: admin, $x-y: -1.5}",
      {
        name: 'Ann "A"',
        age: 3,
        ok: true,
        none: null,
        role: "admin",
        "$x-y": -1.5,
      },
    ],
    [
      "punctuation inside quoted values stays put",
      "{url: 'http://h:8/a,b', note: \"x: {y}\", tail: word}",
      { url: "http://h:8/a,b", note: "x: {y}", tail: "word" },
    ],
    [
      "comments go and nested literals are repaired",
      "{ // who\n a: { b: c }, list: [1, 2] }",
      { a: { b: "c" }, list: [1, 2] },
    ],
  ])("%s", (_what, text, value) => {
    const converted = convertToJson(text);
    expect(converted).not.toBeNull();
    expect(JSON.parse(converted!)).toEqual(value);
    expect(converted).toBe(JSON.stringify(value, null, 2));
  });

  test.each(["", "   ", "{a: [b, c]}", "{{", "{a: }"])("%j cannot be repaired", (text) => {
    expect(convertToJson(text)).toBeNull();
  });

  test("an unclosed single quote is taken as a bare word", () => {
    expect(JSON.parse(convertToJson("{a: 'open}")!)).toEqual({ a: "'open" });
  });

  test("single-quoted backslashes are kept as written", () => {
    expect(JSON.parse(convertToJson("{p: 'C:\\dir'}")!)).toEqual({ p: "C:\\dir" });
  });
});

describe("Beautify", () => {
  test.each<[string, string]>([
    ["", "{}"],
    ['{"a":[1,{"b":2}]}', '{\n  "a": [\n    1,\n    {\n      "b": 2\n    }\n  ]\n}'],
    ['{"n": 1.50} // c', '{\n  "n": 1.50\n}'],
    ["{not json", "{not json"],
  ])("%j", (text, expected) => {
    expect(beautifyBody(text)).toBe(expected);
  });
});
