import {
  compactJson,
  compactJsonUnlessCommented,
  displayJson,
  hasJsonComments,
  keepEquivalentJson,
  parseCommentedJson,
  parseLooseJson,
  prettyJson,
  stripJsonComments,
} from "./looseJson";

describe("formatting keeps the text's own tokens", () => {
  test.each([
    [
      "big integer",
      '{"id": 12345678901234567890}',
      '{"id":12345678901234567890}',
      '{\n  "id": 12345678901234567890\n}',
    ],
    [
      "1.0 and exponents",
      "[1.0, -0.50, 1e400, 2E-3]",
      "[1.0,-0.50,1e400,2E-3]",
      "[\n  1.0,\n  -0.50,\n  1e400,\n  2E-3\n]",
    ],
    [
      "integer-like keys keep their order",
      '{"b":1,"10":2,"2":3,"a":4}',
      '{"b":1,"10":2,"2":3,"a":4}',
      '{\n  "b": 1,\n  "10": 2,\n  "2": 3,\n  "a": 4\n}',
    ],
    ["repeated keys", '{"a":1,"a":2}', '{"a":1,"a":2}', '{\n  "a": 1,\n  "a": 2\n}'],
    [
      "string escapes as typed",
      '{"s":"caf\\u00e9 \\"q\\" \\/"}',
      '{"s":"caf\\u00e9 \\"q\\" \\/"}',
      '{\n  "s": "caf\\u00e9 \\"q\\" \\/"\n}',
    ],
    ["comments dropped", '{\n  // who\n  "a": 1, /* x */ "b": [ ]\n}', '{"a":1,"b":[]}', '{\n  "a": 1,\n  "b": []\n}'],
    [
      "trailing commas outside strings",
      '{"a": [1, 2, ], "b": {"c": 3,},}',
      '{"a":[1,2],"b":{"c":3}}',
      '{\n  "a": [\n    1,\n    2\n  ],\n  "b": {\n    "c": 3\n  }\n}',
    ],
    [
      "comma and brace inside a string stay",
      '{"s": "a,}", "t": "x, ]",}',
      '{"s":"a,}","t":"x, ]"}',
      '{\n  "s": "a,}",\n  "t": "x, ]"\n}',
    ],
    [
      "a web address keeps its double slash",
      '{"url": "https://x.test/a//b"} // note',
      '{"url":"https://x.test/a//b"}',
      '{\n  "url": "https://x.test/a//b"\n}',
    ],
  ])("%s", (_name, text, compact, pretty) => {
    expect(compactJson(text)).toBe(compact);
    expect(prettyJson(text)).toBe(pretty);
  });

  test("nested empty containers and scalars at the top", () => {
    expect(prettyJson('{"a":{},"b":[[]]}')).toBe('{\n  "a": {},\n  "b": [\n    []\n  ]\n}');
    expect(compactJson(' "text" ')).toBe('"text"');
    expect(compactJson("true")).toBe("true");
  });
});

describe("parseLooseJson", () => {
  test.each([
    ["comments and trailing comma", '{ // c\n "a": 1, /* b */ "b": [1,2,], }', { a: 1, b: [1, 2] }],
    ["web address in a string", '{"u":"http://h/x"}', { u: "http://h/x" }],
    ["string ending in comma and brace", '{"s":"x,}"}', { s: "x,}" }],
    ["unclosed block comment drops the rest", '[1] /* never closed , "x"', [1]],
    ["null gives nothing", "null", null],
    ["blank gives nothing", "   ", null],
    ["not JSON gives nothing", "{a:1}", null],
    ["single quotes are not JSON", "{'a':1}", null],
    ["two values are not JSON", "1 2", null],
  ])("%s", (_name, text, value) => {
    expect(parseLooseJson(text)).toEqual(value);
  });

  test("parseCommentedJson throws on what does not parse", () => {
    expect(parseCommentedJson('{"a":1,} // x')).toEqual({ a: 1 });
    expect(() => parseCommentedJson("{")).toThrow();
  });
});

test("stripJsonComments follows strings and escapes", () => {
  expect(stripJsonComments('{"a\\"//": 1} // gone\n/* gone */2')).toBe('{"a\\"//": 1} \n2');
  expect(stripJsonComments("'//' x")).toBe("'");
});

test.each([
  ['{"u": "https://x"}', false],
  ["[1] // c", true],
  ["[1 /* c */]", true],
  ["[1]", false],
])("hasJsonComments(%j) is %s", (text, expected) => {
  expect(hasJsonComments(text)).toBe(expected);
});

describe("display and save forms", () => {
  test("displayJson leaves blank and commented text alone and indents the rest", () => {
    expect(displayJson("  ")).toBe("  ");
    expect(displayJson('{"a":1} // c')).toBe('{"a":1} // c');
    expect(displayJson(' {"a":1.50} ')).toBe('{\n  "a": 1.50\n}');
    expect(displayJson("not json")).toBe("not json");
  });

  test("compactJsonUnlessCommented", () => {
    expect(compactJsonUnlessCommented("   ")).toBe("");
    expect(compactJsonUnlessCommented('  {"a": 1} // keep  ')).toBe('{"a": 1} // keep');
    expect(compactJsonUnlessCommented(' { "n": 12345678901234567890 } ')).toBe('{"n":12345678901234567890}');
    expect(compactJsonUnlessCommented(" {oops ")).toBe("{oops");
  });

  test("compactJson returns text that does not parse untouched, white space included", () => {
    expect(compactJson("  {oops  ")).toBe("  {oops  ");
  });

  test("text nested deeper than the stack reads as text that does not parse", () => {
    const deep = "[".repeat(200_000) + "]".repeat(200_000);
    expect(displayJson(deep)).toBe(deep);
    expect(compactJson(deep)).toBe(deep);
    expect(compactJsonUnlessCommented(deep)).toBe(deep);
    expect(prettyJson(deep)).toBeNull();
    expect(parseLooseJson(deep)).toBeNull();
    expect(() => parseCommentedJson(deep)).toThrow(SyntaxError);
  });
});

describe("keepEquivalentJson", () => {
  const local = '{\n  // the id\n  "id": 1,\n  "name": "a",\n}';
  test.each([
    ["same keys, same order: local kept", local, '{"id":1,"name":"a"}', local],
    ["keys in another order: incoming", local, '{"name":"a","id":1}', '{"name":"a","id":1}'],
    ["different number text: incoming", local, '{"id":1.0,"name":"a"}', '{"id":1.0,"name":"a"}'],
    ["local without comments: incoming", '{"id":1}', '{"id": 1}', '{"id": 1}'],
    ["incoming empty: local", local, "", local],
    ["incoming null: local", local, null, local],
    ["blank local: incoming", "  ", '{"a":1}', '{"a":1}'],
    ["blank local, no incoming: local", "  ", undefined, "  "],
  ])("%s", (_name, l, incoming, expected) => {
    expect(keepEquivalentJson(l, incoming)).toBe(expected);
  });

  test("an incoming object is compared through its JSON", () => {
    const incoming = { id: 1, name: "a" };
    expect(keepEquivalentJson(local, incoming)).toBe(local);
    expect(keepEquivalentJson(local, { name: "a", id: 1 })).toEqual({ name: "a", id: 1 });
  });
});
