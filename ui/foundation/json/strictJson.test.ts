import fc from "fast-check";
import { parseLooseJsonTree, printJsonTree } from "./looseJson";
import { compactStrictJson, isStrictJson, strictObjectMembers } from "./strictJson";

// The token tree is the reference: the quick pass must give exactly what it prints.
function membersFromTree(text: string): Array<[string, string]> {
  const tree = parseLooseJsonTree(text)!;
  return (tree.root.children ?? []).map((property) => {
    const [key, value] = property.children!;
    const asText =
      value!.type === "string"
        ? String(value!.value)
        : value!.type === "null"
          ? ""
          : printJsonTree({ root: value!, source: tree.source });
    return [String(key!.value), asText];
  });
}

const space = fc.constantFrom("", " ", "\n  ", "\t", "\r\n");
const stringToken = fc.oneof(
  fc.string({ maxLength: 6 }).map((s) => JSON.stringify(s)),
  fc.constantFrom(
    '"a\\\\"',
    '"\\"q\\""',
    '"\\\\\\""',
    '"x, }"',
    '"caf\\u00e9"',
    '"//not a comment"',
    '"{["',
    '"\\ud800"',
  ),
);
const json = fc.letrec<{ value: string; array: string; object: string }>((tie) => ({
  value: fc.oneof(
    { depthSize: "small" },
    fc.constantFrom("1.0", "12345678901234567890", "-0.50", "1e400", "2E-3", "0", "true", "false", "null"),
    stringToken,
    tie("array"),
    tie("object"),
  ),
  array: fc
    .array(fc.tuple(space, tie("value"), space), { maxLength: 3 })
    .map((items) => "[" + items.map((p) => p.join("")).join(",") + "]"),
  object: fc
    .array(
      fc.tuple(
        space,
        fc.oneof(fc.constantFrom('"a"', '"10"', '"2"', '"a"', '"__proto__"'), stringToken),
        space,
        space,
        tie("value"),
        space,
      ),
      { maxLength: 5 },
    )
    .map((members) => "{" + members.map(([s1, k, s2, s3, v, s4]) => s1 + k + s2 + ":" + s3 + v + s4).join(",") + "}"),
}));

test("a strict object's members and compact text are those of the token tree, for any spacing and tokens", () => {
  fc.assert(
    fc.property(space, json.object, space, (before, text, after) => {
      const padded = before + text + after;
      expect(strictObjectMembers(padded)).toEqual(membersFromTree(padded));
      expect(compactStrictJson(padded.trim())).toBe(printJsonTree(parseLooseJsonTree(padded)!));
    }),
    { numRuns: 500 },
  );
});

test.each([
  ["a list", "[1, 2]"],
  ["a text", '"text"'],
  ["null", "null"],
  ["a comment", '{"a": 1} // note'],
  ["a trailing comma", '{"a": 1,}'],
  ["cut short", '{"a": "b'],
  ["blank", "  "],
])("not a strict JSON object (%s): no members", (_name, text) => {
  expect(strictObjectMembers(text)).toBeNull();
});

const acceptedByEngine = (text: string) => {
  try {
    JSON.parse(text);
    return true;
  } catch {
    return false;
  }
};

test("the strict check agrees with the engine's parser on JSON texts and on texts one edit away from them", () => {
  const edited = fc
    .tuple(
      json.value,
      fc.nat(),
      fc.constantFrom(
        "",
        '"',
        "\\",
        ",",
        "]",
        "}",
        "-",
        ".",
        "e",
        "0",
        "01",
        " ",
        "\\u12",
        "\\x",
        "\\n",
        "tru",
        "+",
        "\\u0001",
        "\u0001",
      ),
    )
    .map(([text, at, insert]) => {
      const cut = at % (text.length + 1);
      return [text, text.slice(0, cut) + insert + text.slice(cut + (at % 2))];
    });
  fc.assert(
    fc.property(edited, ([text, changed]) => {
      expect(isStrictJson(text!)).toBe(acceptedByEngine(text!));
      expect(isStrictJson(changed!)).toBe(acceptedByEngine(changed!));
    }),
    { numRuns: 3000 },
  );
  // Nesting, or a run of escapes, deeper than the checker's stack still gets the engine's answer.
  for (const text of ["[".repeat(200_000) + "]".repeat(200_000), '"' + "\\n".repeat(3_000_000) + '"'])
    expect(isStrictJson(text)).toBe(acceptedByEngine(text));
});

test.each([
  "01",
  "1.",
  ".5",
  "-",
  "1e",
  "1e+",
  '"\\u12"',
  '"a\u0001"',
  "[1,]",
  '{"a" 1}',
  "{1:2}",
  "tru",
  "nul",
  "1 2",
  '"\\x"',
  "\ufeff1",
])("not strict JSON: %s", (text) => {
  expect(isStrictJson(text)).toBe(false);
  expect(acceptedByEngine(text)).toBe(false);
});
