// @vitest-environment node
import type { KeyValueRow } from "../model/draft";
import {
  findUnresolvedRequestVariables,
  findUnresolvedVariables,
  substituteVariables,
  unresolvedVariablesMessage,
} from "./variables";

const host = [{ name: "host", value: "h" }];

describe("substituteVariables", () => {
  test.each<[string, string, Array<{ name: string; value: string }>, string]>([
    ["a reference with inner spaces", "http://{{ host }}/x", host, "http://h/x"],
    ["an unknown name loses its inner spaces", "{{  other }}", host, "{{other}}"],
    [
      "a value holding a reference goes in unchanged",
      "{{host}}",
      [{ name: "host", value: "{{host}}-$&" }],
      "{{host}}-$&",
    ],
    ["no variables: unchanged, inner spaces included", "{{ host }}", [], "{{ host }}"],
    ["names are case-sensitive", "{{Host}}", host, "{{Host}}"],
    [
      "the last of a repeated name wins",
      "{{a}}",
      [
        { name: "a", value: "1" },
        { name: "a", value: "2" },
      ],
      "2",
    ],
    [
      "several in one pass",
      "{{a}}{{b}} {{a}}",
      [
        { name: "a", value: "x" },
        { name: "b", value: "{{a}}" },
      ],
      "x{{a}} x",
    ],
    [
      "not a reference: a space inside the name, or one brace",
      "{{a b}} {a} {{}}",
      [{ name: "a", value: "x" }],
      "{{a b}} {a} {{}}",
    ],
    ["an empty text", "", host, ""],
  ])("%s", (_name, text, variables, expected) => {
    expect(substituteVariables(text, variables)).toBe(expected);
  });
});

test("findUnresolvedVariables gives each name once, in order", () => {
  expect(findUnresolvedVariables("{{a}}/{{ b }}?x={{a}}")).toEqual(["a", "b"]);
  expect(findUnresolvedVariables("no references")).toEqual([]);
});

describe("the unresolved-variable check of a send", () => {
  const row = (key: string, value: string, enabled = true): KeyValueRow => ({ id: key, key, value, enabled });
  const substitute = (text: string) => substituteVariables(text, [{ name: "base", value: "https://api.test" }]);

  test.each<[string, string, KeyValueRow[], string[]]>([
    [
      "URL and enabled parameter rows",
      "{{base}}/{{version}}/users",
      [row("page", "{{page}}"), row("{{key}}", "1")],
      ["version", "page", "key"],
    ],
    [
      "disabled rows and rows without a key are not sent, so not checked",
      "{{base}}",
      [row("a", "{{off}}", false), row(" ", "{{blank}}")],
      [],
    ],
    ["a name in both places is named once", "{{base}}?q={{term}}", [row("q", "{{term}}")], ["term"]],
  ])("%s", (_name, url, rows, names) => {
    expect(findUnresolvedRequestVariables(url, rows, substitute)).toEqual(names);
  });

  test("the message names each reference and says what to do", () => {
    expect(unresolvedVariablesMessage(["version", "page"])).toBe(
      "Environment variable not resolved: {{version}}, {{page}}\nOpen Environments and add a value, or enable the variable for this project.",
    );
  });
});
