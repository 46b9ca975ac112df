// @vitest-environment node
import fc from "fast-check";
import type { KeyValueRow } from "./draft";
import { ensureUrlScheme, syncParamsFromTypedUrl, syncParamsFromUrl, syncUrlFromParams } from "./url";

let nextId = 0;
const row = (key: string, value: string, over: Partial<KeyValueRow> = {}): KeyValueRow => ({
  id: `r${nextId++}`,
  key,
  value,
  enabled: true,
  comment: "",
  ...over,
});
const kv = (rows: KeyValueRow[]) => rows.map((r) => [r.key, r.value, r.enabled]);

test.each([
  ["example.com", "http://example.com"],
  ["  HTTPS://x.test/a ", "HTTPS://x.test/a"],
  ["Http://x", "Http://x"],
  ["ftp://x", "http://ftp://x"],
  ["{{base}}/u", "http://{{base}}/u"],
  ["   ", ""],
])("ensureUrlScheme(%j)", (url, expected) => {
  expect(ensureUrlScheme(url)).toBe(expected);
});

describe("syncUrlFromParams rewrites only the query", () => {
  test.each<[string, string, KeyValueRow[], string]>([
    ["typed without a scheme stays without one", "api.test/users?old=1", [row("page", "2")], "api.test/users?page=2"],
    [
      "host case and references survive",
      "https://API.Example.COM/{{Version}}/x?a=1",
      [row("q", "{{Term}}")],
      "https://API.Example.COM/{{Version}}/x?q={{Term}}",
    ],
    ["a reference host that no parser takes", "{{base}}:{{port}}/v1", [row("a", "b")], "{{base}}:{{port}}/v1?a=b"],
    ["the fragment is kept", "http://x.test/p?a=1#top?not=query", [row("b", "2")], "http://x.test/p?b=2#top?not=query"],
    [
      "no enabled rows drops the question mark",
      "http://x.test/p?a=1#f",
      [row("a", "1", { enabled: false }), row(" ", "v")],
      "http://x.test/p#f",
    ],
    [
      "form encoding: space as plus, reserved characters escaped",
      "x.test",
      [row("a b", "c&d=e+f/é")],
      "x.test?a+b=c%26d%3De%2Bf%2F%C3%A9",
    ],
    ["keys and values untrimmed, in row order", "x.test", [row(" k ", " v "), row("a", "")], "x.test?+k+=+v+&a="],
    ["a question mark inside a reference is no query", "http://{{a?b}}/p", [row("k", "v")], "http://{{a?b}}/p?k=v"],
    ["empty stays empty", "   ", [row("a", "1")], ""],
    [
      "a key written without = stays without",
      "x.test/f?debug&v=1",
      [row("debug", ""), row("v", "2")],
      "x.test/f?debug&v=2",
    ],
    ["a key written with = keeps it", "x.test/f?debug=&v", [row("debug", ""), row("v", "")], "x.test/f?debug=&v"],
    ["a bare key given a value takes =", "x.test/f?debug", [row("debug", "1")], "x.test/f?debug=1"],
    ["a new empty row is written with =", "x.test/f", [row("debug", "")], "x.test/f?debug="],
  ])("%s", (_name, url, rows, expected) => {
    expect(syncUrlFromParams(url, rows)).toBe(expected);
  });
});

describe("syncParamsFromUrl re-derives the rows", () => {
  test("pairs take over the id and comment of the row with their key", () => {
    const a = row("a", "old", { comment: "the a" });
    const rows = syncParamsFromUrl("x.test/?a=1&b=%20two+words", [a]);
    expect(kv(rows)).toEqual([
      ["a", "1", true],
      ["b", " two words", true],
    ]);
    expect(rows[0]).toMatchObject({ id: a.id, comment: "the a" });
    expect(rows[1]!.id).not.toBe(a.id);
  });

  test("a=1&a=2 over one row a gives two rows with different ids", () => {
    const rows = syncParamsFromUrl("x.test?a=1&a=2", [row("a", "0")]);
    expect(kv(rows)).toEqual([
      ["a", "1", true],
      ["a", "2", true],
    ]);
    expect(rows[0]!.id).not.toBe(rows[1]!.id);
  });

  test("removing the whole query leaves the rows as they were", () => {
    const rows = [row("a", "1"), row("b", "2", { enabled: false })];
    expect(syncParamsFromUrl("x.test/path", rows)).toBe(rows);
    expect(syncParamsFromUrl("x.test/path?", rows)).toBe(rows);
    expect(syncParamsFromUrl("  ", rows)).toBe(rows);
  });

  test("disabled rows never appear in the URL, so they are kept in place", () => {
    const off = row("debug", "1", { enabled: false, comment: "kept" });
    const rows = syncParamsFromUrl("x.test?a=9&c=3", [row("a", "1"), off, row("b", "2")]);
    expect(kv(rows)).toEqual([
      ["a", "9", true],
      ["debug", "1", false],
      ["c", "3", true],
    ]);
    expect(rows[1]).toBe(off);
  });

  test("a pair whose key only a disabled row has is a new enabled row", () => {
    const off = row("a", "1", { enabled: false });
    expect(kv(syncParamsFromUrl("x.test?a=5", [off]))).toEqual([
      ["a", "1", false],
      ["a", "5", true],
    ]);
  });

  test("references, host case and a fragment stay readable", () => {
    // "{{ User Id }}" is no reference (a name holds no space), so it is plain text.
    const rows = syncParamsFromUrl("{{Base}}/x?id={{ User Id }}&q=a%26b&t={{a&b}}#frag&x=1", []);
    expect(kv(rows)).toEqual([
      ["id", "{{ User Id }}", true],
      ["q", "a&b", true],
      ["t", "{{a&b}}", true],
    ]);
  });
});

describe("syncParamsFromTypedUrl: the rows follow what the user typed", () => {
  const off = row("debug", "1", { enabled: false });
  const before = [row("page", "2"), off, row("", "x")];

  test.each<[string, string, Array<[string, string, boolean]>]>([
    ["a URL retyped without a query", "{{origin}}/accounts", [["debug", "1", false]]],
    ["a query deleted down to its question mark", "{{origin}}/users?", [["debug", "1", false]]],
    ["a query of separators only", "x.test?&&#page=2", [["debug", "1", false]]],
    ["a question mark inside a reference", "{{a?page=2}}/x", [["debug", "1", false]]],
    [
      "a new query",
      "x.test/users?page=3&q=a%26b",
      [
        ["page", "3", true],
        ["debug", "1", false],
        ["q", "a&b", true],
      ],
    ],
  ])("%s", (_name, url, expected) => {
    const rows = syncParamsFromTypedUrl(url, before);
    expect(kv(rows)).toEqual(expected);
    expect(rows).toContain(off);
    // What is sent is what the bar shows: the URL rebuilt from the rows keeps its own query.
    expect(syncUrlFromParams(url, rows)).toBe(url.trim().replace(/\?&*(?=#|$)/, ""));
  });
});

describe("URL and rows round trips", () => {
  const piece = fc.constantFrom(
    "a",
    "Z",
    "0",
    " ",
    "&",
    "=",
    "#",
    "?",
    "+",
    "%",
    "%2",
    "%20",
    "/",
    "{",
    "}",
    "{{v}}",
    "{{a&b=c#d?}}",
    "é",
    "€",
    "😀",
    "\t",
  );
  const text = fc.array(piece, { maxLength: 6 }).map((parts) => parts.join(""));
  const key = text.filter((k) => k.trim() !== "");
  const rowArb = fc.oneof(
    fc.record({ key, value: text, enabled: fc.constant(true), comment: text }),
    fc.record({ key: text, value: text, enabled: fc.constant(false), comment: text }),
  );
  const rowsArb = fc.array(rowArb, { maxLength: 6 }).map((rows) => rows.map((r, i) => ({ ...r, id: `id${i}` })));
  const base = fc
    .array(
      fc.constantFrom(
        "http://",
        "HTTPS://",
        "Api.Example.COM",
        "{{Base}}",
        "{{ host }}",
        "/path",
        ":8080",
        "/{{id}}",
        "{{a?b}}",
        "{{x#y}}",
      ),
      {
        minLength: 1,
        maxLength: 4,
      },
    )
    .map((parts) => parts.join(""));
  const fragment = fc.constantFrom("", "#", "#top", "#a?b=c&d");
  const oldQuery = fc.constantFrom("", "?", "?x=1&y", "?{{q}}=1");

  test("rows → URL → rows keeps every row", () => {
    fc.assert(
      fc.property(base, oldQuery, fragment, rowsArb, (b, q, f, rows) => {
        const url = syncUrlFromParams(b + q + f, rows);
        const back = syncParamsFromUrl(url, rows);
        const sent = rows.filter((r) => r.enabled);
        if (sent.length === 0) expect(back).toBe(rows);
        else expect(kv(back)).toEqual(kv(rows));
        const uniqueKeys = new Set(sent.map((r) => r.key)).size === sent.length;
        if (uniqueKeys) expect(back.map((r) => [r.id, r.comment])).toEqual(rows.map((r) => [r.id, r.comment]));
      }),
    );
  });

  test("URL → rows → URL gives the URL back, and only its query ever changes", () => {
    fc.assert(
      fc.property(base, oldQuery, fragment, rowsArb, rowsArb, (b, q, f, first, second) => {
        const url = syncUrlFromParams(b + q + f, first);
        // A URL without query pairs leaves the rows alone (checked above), so only one with pairs.
        if (first.some((r) => r.enabled)) expect(syncUrlFromParams(url, syncParamsFromUrl(url, second))).toBe(url);
        expect(url.startsWith(b)).toBe(true);
        expect(url.endsWith(f)).toBe(true);
      }),
    );
  });
});
