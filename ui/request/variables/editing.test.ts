import type { Environment } from "../assembly/variables";
import { applyTypedChange, caretIndexAtX, insertVariableReference, suggestionsFor } from "./editing";
import { findReferences, segmentText, variableState, variableTitle } from "./references";

const vars = (...pairs: [string, string][]): Environment[] =>
  pairs.map(([name, value], i) => ({ id: i + 1, name, value }));

describe("the reference scanner", () => {
  it.each([
    ["{{host}}/a", [{ name: "host", start: 0, end: 8 }]],
    ["x{{ host }}y", [{ name: "host", start: 1, end: 11 }]],
    [
      "{{a}}{{b}}",
      [
        { name: "a", start: 0, end: 5 },
        { name: "b", start: 5, end: 10 },
      ],
    ],
    ["{{}} {{a} {a}}", []],
    ["{{a}}}", [{ name: "a", start: 0, end: 5 }]],
  ])("%j", (text, refs) => expect(findReferences(text)).toEqual(refs));

  it("cuts text into plain stretches and references that cover it exactly", () => {
    const text = "https://{{ host }}/v1?k={{key}}";
    const segments = segmentText(text);
    expect(segments.map((s) => s.text).join("")).toBe(text);
    expect(segments.map((s) => s.kind)).toEqual(["text", "ref", "text", "ref"]);
  });

  it("states and titles follow the named variable, trimmed", () => {
    const variables = vars(["host", "h"], ["blank", "  "]);
    expect(["host", "blank", "nope"].map((n) => variableState(n, variables))).toEqual(["ok", "empty", "missing"]);
    expect(variableState(findReferences("{{ host }}")[0]!.name, variables)).toBe("ok");
    expect(variableTitle("nope", variables, true)).toBe('Variable "nope" is not defined — hover to add');
    expect(variableTitle("blank", variables, false)).toBe('Variable "blank" has no value — click to set');
    expect(variableTitle("host", variables, true)).toBe('Variable "host" — hover to view value');
    expect(variableTitle("host", variables, false)).toBeUndefined();
  });
});

describe("automatic braces", () => {
  // [before, typed, caret after typing] → [text, caret, popup]
  it.each([
    ["a{", "a{{", 3, "a{{}}", 3, "suggest"],
    ["a}}", "a{{}}", 3, "a{{}}", 3, "suggest"],
    ["{{a}}", "{{a}}}", 6, "{{a}}", 5, "none"],
    ["x{{a}}y", "x{{a}}}y", 7, "x{{a}}y", 6, "none"],
    ["{{ab", "{{abc", 5, "{{abc", 5, "suggest"],
    ["ab", "abc", 3, "abc", 3, "follow-caret"],
    ["{{a}} ", "{{a}} x", 7, "{{a}} x", 7, "follow-caret"],
  ] as const)("%j typed as %j", (before, typed, caret, text, newCaret, popup) => {
    const change = applyTypedChange(before, typed, caret);
    expect([change.text, change.caret, change.popup]).toEqual([text, newCaret, popup]);
  });

  it("pasting text that already holds {{ before the caret is not a fresh {{", () => {
    expect(applyTypedChange("{{a}} {{", "{{a}} {{b", 9).text).toBe("{{a}} {{b");
  });
});

describe("suggestions", () => {
  const enabled = vars(["baseUrl", "u"], ["BAR", "b"], ["token", ""]);

  it("offers the enabled variables containing the typed part, in any case", () => {
    const s = suggestionsFor("x {{ba}}", 6, enabled, true);
    expect(s.active).toBe(true);
    expect(s.items.map((v) => v.name)).toEqual(["baseUrl", "BAR"]);
    expect(s.addName).toBe("ba");
    expect(suggestionsFor("{{", 2, enabled, true).items).toHaveLength(3);
    expect(suggestionsFor("{t", 2, enabled, true).items.map((v) => v.name)).toEqual(["token"]);
  });

  it.each([
    ["an exact name", "{{BAR", true, null],
    ["a blank typed part", "{{  ", true, null],
    ["no active workspace", "{{new", false, null],
    ["a new name", "{{new", true, "new"],
  ])("the add row with %s", (_what, text, active, addName) => {
    expect(suggestionsFor(text, text.length, enabled, active).addName).toBe(addName);
  });

  it("is off outside a partial reference", () => {
    expect(suggestionsFor("{{a}} x", 7, enabled, true).active).toBe(false);
  });
});

describe("inserting a reference", () => {
  it.each([
    ["inside a complete reference", "a {{old}} b", 4, 4, "a {{new}} b", 9],
    ["at a reference's edge", "{{old}}", 7, 7, "{{new}}", 7],
    ["over a partial one, swallowing its closing braces", "u/{{ba}}/x", 6, 6, "u/{{new}}/x", 9],
    ["over a partial one with one brace", "u/{ba}", 5, 5, "u/{{new}}", 9],
    ["replacing a selection", "abc", 1, 2, "a{{new}}c", 8],
    ["whole text selected: its last reference", "x {{a}} {{b}} y", 0, 15, "x {{a}} {{new}} y", 15],
    ["whole text selected without a reference", "abc", 0, 3, "{{new}}", 7],
  ])("%s", (_what, text, s, e, result, caret) => {
    expect(insertVariableReference(text, "new", s, e)).toEqual({ text: result, caret });
  });

  it("puts nothing at a bare caret outside any reference", () => {
    expect(insertVariableReference("abc", "new", 1, 1)).toBeNull();
  });
});

describe("the character under the pointer", () => {
  const width = (prefix: string) => prefix.length * 10;
  it.each([
    [0, 0],
    [9.9, 0],
    [10, 1],
    [35, 3],
    [1000, 5],
  ])("%d px", (x, index) => expect(caretIndexAtX("abcde", x, width)).toBe(index));
});
