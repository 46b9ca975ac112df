// @vitest-environment node
import { buildOutgoingBody } from "../assembly/outgoingBody";
import { fieldsToJsonText } from "../model/body";
import { draftsEqual } from "../model/compare";
import { newRequestDraft, type BodyType, type KeyValueRow, type RequestDraft } from "../model/draft";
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

  test("JSON to multipart and back rebuilds the text from the fields once they were edited; disabled fields leave it", () => {
    let draft = draftWith({ bodyType: "json", body: '{"a":"1", "b": 2} // note' });
    draft = applied(draft, switchBodyType(draft, "multipart"));
    // The text waits for a switch back while the fields show.
    expect(draft.body).toBe('{"a":"1", "b": 2} // note');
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

  const BODY = '{"n": 1, "arr": [1, 2], "o": {"k": true}} // kept';
  test.each<[string, BodyType[], string?]>([
    ["none", ["none"]],
    ["x-www-form-urlencoded", ["form_urlencoded"]],
    ["multipart", ["multipart"]],
    ["every other type in turn", ["multipart", "none", "form_urlencoded"]],
    ["none, with a list for a body", ["none"], "[1, 2, 3]"],
    ["multipart, with text that does not parse", ["multipart"], "not json"],
  ])("JSON to %s and back gives the text byte for byte, and sends it", (_what, away, body = BODY) => {
    let draft = draftWith({ method: "POST", bodyType: "json", body });
    const sent = buildOutgoingBody(draft, (text) => text).body;
    for (const target of [...away, "json" as const]) draft = applied(draft, switchBodyType(draft, target));
    expect(draft.body).toBe(body);
    expect(buildOutgoingBody(draft, (text) => text).body).toBe(sent);
  });

  test.each<[string, (fields: KeyValueRow[]) => KeyValueRow[]]>([
    ["a value edited", (fields) => fields.map((f) => (f.key === "n" ? { ...f, value: "2" } : f))],
    ["a field disabled", (fields) => fields.map((f) => (f.key === "o" ? { ...f, enabled: false } : f))],
    ["a field added", (fields) => [...fields, field("z", "26")]],
  ])("fields edited under a form type, %s, rebuild the text, also by way of none", (_what, edit) => {
    for (const via of [[], ["none"]] as BodyType[][]) {
      let draft = draftWith({ bodyType: "json", body: BODY });
      draft = applied(draft, switchBodyType(draft, "form_urlencoded"));
      draft = { ...draft, bodyFields: edit(draft.bodyFields) };
      const expected = fieldsToJsonText(draft.bodyFields, false);
      for (const target of [...via, "json" as const]) draft = applied(draft, switchBodyType(draft, target));
      expect(draft.body).toBe(expected);
    }
  });

  test("a form's fields pass through none to another form type, and a saved form taken to JSON and back is unchanged", () => {
    const fields = [field("a", "1"), field("f", "a.bin", { fieldType: "file", filePath: "/tmp/a.bin" })];
    let viaNone = draftWith({ bodyType: "multipart", bodyFields: fields });
    for (const target of ["none", "form_urlencoded"] as const)
      viaNone = applied(viaNone, switchBodyType(viaNone, target));
    expect(viaNone.bodyFields).toEqual(fields);

    const form = draftWith({ bodyType: "form_urlencoded", body: "", bodyFields: [field("a", "1"), field("b", "x y")] });
    let draft = applied(form, switchBodyType(form, "json"));
    expect(draft.body).toBe('{"a":"1","b":"x y"}');
    draft = applied(draft, switchBodyType(draft, "form_urlencoded"));
    expect(draftsEqual(draft, form)).toBe(true);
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
