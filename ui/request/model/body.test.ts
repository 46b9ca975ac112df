// @vitest-environment node
import {
  bodyFromServer,
  bodyToServer,
  bodyTypeFromServer,
  bodyTypeToServer,
  fieldsFromJsonText,
  fieldsToJsonText,
  unwrapQuotedJsonString,
} from "./body";
import { newRequestDraft, type BodyType, type KeyValueRow } from "./draft";

const pairs = (rows: KeyValueRow[]) => rows.map((row) => [row.key, row.value, row.enabled, row.fieldType]);
const field = (key: string, value: string, enabled = true): KeyValueRow => ({
  id: key + value,
  key,
  value,
  enabled,
  fieldType: "text",
});

describe("body kinds", () => {
  test.each<[unknown, BodyType]>([
    ["x-www-form-urlencoded", "form_urlencoded"],
    ["Multipart-Form", "multipart"],
    ["multipartform", "multipart"],
    ["form", "form_urlencoded"],
    ["form_url_uncode", "form_urlencoded"],
    ["FORM_URL_ENCODED", "form_urlencoded"],
    ["none", "none"],
    ["", "none"],
    [undefined, "none"],
    [null, "none"],
    ["xml", "json"],
    ["raw", "json"],
    ["graphql", "json"],
  ])("%j reads as %s", (stored, bodyType) => {
    expect(bodyTypeFromServer(stored)).toBe(bodyType);
  });

  test.each<[BodyType, string]>([
    ["none", "none"],
    ["json", "json"],
    ["multipart", "multipart_form"],
    ["form_urlencoded", "form_url_encoded"],
  ])("%s is written %s and reads back", (bodyType, written) => {
    expect(bodyTypeToServer(bodyType)).toBe(written);
    expect(bodyTypeFromServer(written)).toBe(bodyType);
  });
});

describe("fields as a JSON object", () => {
  test("enabled fields with a key, in order; a repeated key keeps its place and takes the last value", () => {
    const rows = [
      field("b", "1"),
      field("10", "x"),
      field(" ", "blank key"),
      field("off", "v", false),
      field("b", "2"),
    ];
    expect(fieldsToJsonText(rows, false)).toBe('{"b":"2","10":"x"}');
    expect(fieldsToJsonText(rows, true)).toBe('{\n  "b": "2",\n  "10": "x"\n}');
    expect(fieldsToJsonText([], true)).toBe("{}");
  });

  test.each<[string, string, unknown[]]>([
    ["blank", "  ", []],
    ["not JSON", "{a:", []],
    ["a number", "5", []],
    [
      "an object, members as text with their own tokens",
      '{"a": 1.0, "b": {"c": [1, 2]}, "n": null, "a": "again"} // note',
      [
        ["a", "1.0", true, "text"],
        ["b", '{"c":[1,2]}', true, "text"],
        ["n", "", true, "text"],
        ["a", "again", true, "text"],
      ],
    ],
    ["a stored row list", '[{"key":"f","value":"x","type":"file","disabled":true}]', [["f", "x", false, "file"]]],
  ])("fieldsFromJsonText of %s", (_name, text, expected) => {
    expect(pairs(fieldsFromJsonText(text))).toEqual(expected);
  });

  test.each([
    ["a quoted quoted string to the innermost text", JSON.stringify(JSON.stringify('{"a":1}')), '{"a":1}'],
    ["plain text unchanged", "hello", "hello"],
    ["a quoted text that is no JSON string stays", '"a" + "b"', '"a" + "b"'],
    [
      "at most five layers",
      JSON.stringify(JSON.stringify(JSON.stringify(JSON.stringify(JSON.stringify(JSON.stringify("x")))))),
      JSON.stringify("x"),
    ],
  ])("unwrapQuotedJsonString: %s", (_name, text, expected) => {
    expect(unwrapQuotedJsonString(text)).toBe(expected);
  });
});

describe("bodyFromServer", () => {
  test.each<[string, unknown, BodyType, string, unknown[]]>([
    ["kind none ignores the stored body", '{"a":1}', "none", "", []],
    ["a blank text", "   ", "json", "", []],
    [
      "a JSON text stays as stored, fields from its members",
      ' {"id": 12345678901234567890, "f": 1.0} ',
      "json",
      '{"id": 12345678901234567890, "f": 1.0}',
      [
        ["id", "12345678901234567890", true, "text"],
        ["f", "1.0", true, "text"],
      ],
    ],
    [
      "a JSON string holding a quoted JSON text reads as the innermost text",
      JSON.stringify(JSON.stringify('{"a":"b"}')),
      "json",
      '{"a":"b"}',
      [["a", "b", true, "text"]],
    ],
    ["a quoted empty string is empty", '""', "json", "", []],
    [
      "a record list reads as its pretty object and its fields",
      '[{"key":"a","value":"1"},{"key":"b","value":"2","disabled":true}]',
      "json",
      '{\n  "a": "1"\n}',
      [
        ["a", "1", true, "text"],
        ["b", "2", false, "text"],
      ],
    ],
    ["a text that is no JSON", "name=x", "json", "name=x", []],
    [
      "a multipart row list",
      '[{"key":"f","value":"a.png","type":"file"}]',
      "multipart",
      "",
      [["f", "a.png", true, "file"]],
    ],
    ["a multipart body holding an object has no fields", '{"f":"x"}', "multipart", "", []],
    ["a form body as a decoded list", [{ key: "a", value: "1" }], "form_urlencoded", "", [["a", "1", true, "text"]]],
    [
      "a decoded object for json",
      { a: [1, 2] },
      "json",
      '{\n  "a": [\n    1,\n    2\n  ]\n}',
      [["a", "[1,2]", true, "text"]],
    ],
    [
      "a decoded record list for json",
      [{ key: "k", value: "v" }],
      "json",
      '{\n  "k": "v"\n}',
      [["k", "v", true, "text"]],
    ],
    ["a number", 5, "json", "", []],
  ])("%s", (_name, stored, bodyType, body, fields) => {
    const read = bodyFromServer(stored, bodyType);
    expect(read.body).toBe(body);
    expect(pairs(read.bodyFields)).toEqual(fields);
  });

  test("bodyToServer: JSON text unchanged, fields as stored rows, none empty", () => {
    const draft = { ...newRequestDraft(), body: ' {"a": 1.0} ', bodyFields: [field("a", "1")] };
    expect(bodyToServer({ ...draft, bodyType: "json" })).toBe(' {"a": 1.0} ');
    expect(bodyToServer({ ...draft, bodyType: "none" })).toBe("");
    expect(bodyToServer({ ...draft, bodyType: "form_urlencoded" })).toBe(
      '[{"key":"a","value":"1","type":"text","disabled":false,"order":1,"status":1}]',
    );
  });
});
