// @vitest-environment node
import { bodyFieldsFromServer, bodyFieldsToServer, fileFieldName, rowsFromServer, rowsToServer } from "./rows";
import type { KeyValueRow } from "./draft";

// Everything but the id (toEqual passes over members that are undefined).
const plain = (rows: KeyValueRow[]) =>
  rows.map(({ key, value, enabled, comment, fieldType }) => ({ key, value, enabled, comment, fieldType }));

describe("reading stored rows in every shape", () => {
  test.each<[string, unknown, Array<Partial<KeyValueRow>>]>([
    [
      "JSON text of a record list",
      '[{"key":"a","value":"1","disabled":true}]',
      [{ key: "a", value: "1", enabled: false }],
    ],
    [
      "a list holding a name-to-value object",
      [{ a: "1", b: 2 }],
      [
        { key: "a", value: "1", enabled: true },
        { key: "b", value: "2", enabled: true },
      ],
    ],
    ["text that is no JSON", "a=1", []],
    ["a JSON object that is no list", '{"a":"1"}', []],
    ["absent", undefined, []],
    [
      "non-objects in the list are skipped",
      '[1, "x", null, [], {"key":"k","value":"v"}]',
      [{ key: "k", value: "v", enabled: true }],
    ],
    [
      "numbers, objects and null become text",
      [
        { key: 5, value: { x: [1] } },
        { key: "n", value: null },
      ],
      [
        { key: "5", value: '{"x":[1]}', enabled: true },
        { key: "n", value: "", enabled: true },
      ],
    ],
    [
      "metadata names of a plain object are no rows",
      [
        {
          q: "1",
          order: 3,
          status: 1,
          disabled: false,
          isDisabled: false,
          is_disabled: false,
          comment: "c",
          description: "d",
        },
      ],
      [{ key: "q", value: "1", enabled: true }],
    ],
    [
      "a plain object's own flags disable all its rows",
      [{ a: "1", b: "2", status: 0 }],
      [
        { key: "a", value: "1", enabled: false },
        { key: "b", value: "2", enabled: false },
      ],
    ],
    [
      "description, else comment, trimmed",
      [
        { key: "a", value: "", description: "  why " },
        { key: "b", value: "", comment: " c " },
        { key: "c", value: "", description: "  " },
      ],
      [
        { key: "a", value: "", enabled: true, comment: "why" },
        { key: "b", value: "", enabled: true, comment: "c" },
        { key: "c", value: "", enabled: true },
      ],
    ],
  ])("%s", (_name, stored, expected) => {
    expect(plain(rowsFromServer(stored))).toEqual(expected);
  });

  test("number texts, key order and repeated keys of a stored text survive", () => {
    const rows = rowsFromServer(
      '[{"key":"a","value":1.0},{"key":"b","value":12345678901234567890},{"z":1.50,"10":{"n":1e2},"z":2}]',
    );
    expect(rows.map((row) => [row.key, row.value])).toEqual([
      ["a", "1.0"],
      ["b", "12345678901234567890"],
      ["z", "1.50"],
      ["10", '{"n":1e2}'],
      ["z", "2"],
    ]);
  });

  test.each<[string, Record<string, unknown>, boolean]>([
    ["status 0 and no disabled flag", { status: 0 }, false],
    ["disabled false does not save status 0", { disabled: false, status: 0 }, false],
    ["isDisabled as the text 1", { isDisabled: "1" }, false],
    ["is_disabled as the text true", { is_disabled: "true" }, false],
    ["disabled 1", { disabled: 1 }, false],
    ["status false", { status: false }, false],
    ["status as the text 0", { status: "0" }, false],
    ["the first present flag decides", { disabled: false, isDisabled: true }, true],
    ["a null flag counts as absent", { disabled: null, isDisabled: true }, false],
    ["status 1", { status: 1 }, true],
    ["disabled as the text yes is no flag", { disabled: "yes" }, true],
    ["nothing", {}, true],
  ])("enabled rule: %s", (_name, flags, enabled) => {
    expect(rowsFromServer([{ key: "k", value: "v", ...flags }])[0]!.enabled).toBe(enabled);
  });

  test("every row gets its own id", () => {
    const ids = rowsFromServer([
      { a: "1", b: "2", c: "3" },
      { key: "d", value: "" },
    ]).map((row) => row.id);
    expect(new Set(ids).size).toBe(4);
  });

  test.each([
    ["type file in any case", { key: "f", value: "a.png", type: "FILE" }, "file"],
    ["type text", { key: "t", value: "x", type: "text" }, "text"],
    ["no type", { key: "t", value: "x" }, "text"],
  ])("body rows: %s", (_name, element, fieldType) => {
    expect(bodyFieldsFromServer([element])[0]!.fieldType).toBe(fieldType);
  });

  test("body rows from a plain object skip its type and are text fields", () => {
    expect(plain(bodyFieldsFromServer([{ type: "file", a: "1" }]))).toEqual([
      { key: "a", value: "1", enabled: true, fieldType: "text" },
    ]);
  });
});

describe("writing rows", () => {
  const row = (over: Partial<KeyValueRow>): KeyValueRow => ({ id: "x", key: "", value: "", enabled: true, ...over });

  test("blank rows are dropped, the rest numbered in order with their flags", () => {
    const written = rowsToServer([
      row({ key: " a ", value: " 1 " }),
      row({ key: " ", value: "\t", comment: " " }),
      row({ value: "only value", enabled: false }),
      row({ comment: "  only a comment " }),
    ]);
    expect(JSON.stringify(written)).toBe(
      '[{"key":" a ","value":" 1 ","disabled":false,"order":1,"status":1},' +
        '{"key":"","value":"only value","disabled":true,"order":2,"status":0},' +
        '{"key":"","value":"","disabled":false,"order":3,"status":1,"description":"only a comment"}]',
    );
  });

  test("body rows carry their type and a file field stores only its file name", () => {
    const written = bodyFieldsToServer([
      row({ key: "avatar", fieldType: "file", filePath: "/home/u/pics/me.png" }),
      row({ key: "doc", fieldType: "file", value: " named.pdf ", filePath: "/tmp/x.pdf" }),
      row({ key: "note", value: "hi", fieldType: "text" }),
      row({ fieldType: "file", filePath: "C:\\data\\" }),
    ]);
    expect(JSON.stringify(written)).toBe(
      '[{"key":"avatar","value":"me.png","type":"file","disabled":false,"order":1,"status":1},' +
        '{"key":"doc","value":"named.pdf","type":"file","disabled":false,"order":2,"status":1},' +
        '{"key":"note","value":"hi","type":"text","disabled":false,"order":3,"status":1},' +
        '{"key":"","value":"file","type":"file","disabled":false,"order":4,"status":1}]',
    );
  });

  test.each([
    ["the trimmed value", { value: "  a.txt ", filePath: "/x/b.txt" }, "a.txt"],
    ["else the base name of a slash path", { filePath: "/x/y/b.txt" }, "b.txt"],
    ["or of a backslash path", { filePath: "C:\\x\\c.txt" }, "c.txt"],
    ["a path ending in a separator", { filePath: "/x/" }, "file"],
    ["nothing", { filePath: "  " }, ""],
  ])("fileFieldName: %s", (_name, over, expected) => {
    expect(fileFieldName(row({ fieldType: "file", ...over }))).toBe(expected);
  });

  test("written rows read back as the same rows", () => {
    const rows = [row({ key: "a", value: "1", comment: "c" }), row({ key: "b", value: "", enabled: false })];
    expect(plain(rowsFromServer(JSON.stringify(rowsToServer(rows))))).toEqual(plain(rows));
  });
});

test("a stored text nested too deep to read gives no rows rather than failing", () => {
  const deep = "[".repeat(200_000) + "]".repeat(200_000);
  expect(rowsFromServer(`[{"key":"a","value":${deep}}]`)).toEqual([]);
  expect(bodyFieldsFromServer(deep)).toEqual([]);
});
