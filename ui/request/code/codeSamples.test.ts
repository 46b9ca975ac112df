// @vitest-environment node
import { newRequestDraft, type KeyValueRow, type RequestDraft } from "../model/draft";
import { HOSTILE_TEXT, hostileCases, hostileMultipartDraft } from "../../test-support/request/hostileDrafts";
import { codeSampleLanguages, generateCodeSample } from "./generators";
import { dartQuote, jsonQuote, kotlinQuote, phpQuote, rubyQuote, shellQuote, swiftQuote } from "./quoting";
import { resolveSampleRequest, type SampleRequest } from "./sampleRequest";

const base = [{ name: "base", value: "https://api.test" }];
const row = (key: string, value: string, over: Partial<KeyValueRow> = {}): KeyValueRow => ({
  id: key + value,
  key,
  value,
  enabled: true,
  ...over,
});
const draft = (over: Partial<RequestDraft>): RequestDraft => ({
  ...newRequestDraft("R", "GET"),
  url: "{{base}}/x",
  ...over,
});
const sample = (over: Partial<RequestDraft>) => resolveSampleRequest(draft(over), base)!;

// Each language's own reading of a double-quoted literal, written from its reference rather
// than from the quoting code: the literal must read back as the text, with nothing interpolated.
const escapes = (table: Record<string, string>, hex: RegExp) => (literal: string) => {
  expect(literal.startsWith('"') && literal.endsWith('"')).toBe(true);
  const body = literal.slice(1, -1);
  let out = "";
  for (let i = 0; i < body.length; i++) {
    const c = body[i]!;
    if (c === '"') throw new Error("unescaped quote at " + i);
    if (c === "$" && table.$ !== undefined) throw new Error("unescaped $ at " + i);
    if (c === "#" && table["#"] !== undefined && /[{$@]/.test(body[i + 1] ?? ""))
      throw new Error("interpolation at " + i);
    if (c !== "\\") {
      out += c;
      continue;
    }
    const rest = body.slice(i + 1);
    const h = hex.exec(rest);
    if (h) {
      out += String.fromCodePoint(parseInt(h[1]!, 16));
      i += h[0].length;
    } else if (table[rest[0]!] !== undefined) {
      out += table[rest[0]!];
      i += 1;
    } else throw new Error("unknown escape \\" + rest[0]);
  }
  return out;
};
const SIMPLE = { '"': '"', "\\": "\\", n: "\n", r: "\r", t: "\t" };
const readers: Array<[string, (text: string) => string, (literal: string) => string]> = [
  ["Swift", swiftQuote, escapes({ ...SIMPLE, "0": "\0", "'": "'" }, /^u\{([0-9a-fA-F]{1,8})\}/)],
  ["Kotlin", kotlinQuote, escapes({ ...SIMPLE, $: "$", b: "\b", "'": "'" }, /^u([0-9a-fA-F]{4})/)],
  ["Dart", dartQuote, escapes({ ...SIMPLE, $: "$", b: "\b", f: "\f", v: "\v" }, /^x([0-9a-fA-F]{2})/)],
  ["PHP", phpQuote, escapes({ ...SIMPLE, $: "$", f: "\f", v: "\v" }, /^x([0-9a-fA-F]{1,2})/)],
  ["Ruby", rubyQuote, escapes({ ...SIMPLE, "#": "#", b: "\b", f: "\f", "/": "/" }, /^u([0-9a-fA-F]{4})/)],
  ["JSON", jsonQuote, escapes({ ...SIMPLE, b: "\b", f: "\f", "/": "/" }, /^u([0-9a-fA-F]{4})/)],
];

describe("string literals read back as the text in each language", () => {
  const texts = [
    HOSTILE_TEXT,
    "$",
    "#{",
    "\\#{x}",
    "${z}$",
    "\\(w)",
    "\u0000\u0008\u000b\u000c\u001b\u007f",
    "'\"`",
    "\u2028 😀 é",
  ];
  test.each(readers)("%s", (_language, quote, read) => {
    for (const text of texts) expect(read(quote(text)), JSON.stringify(text)).toBe(text);
  });

  test("shell: everything stays literal between single quotes", () => {
    expect(shellQuote("it's $x `y` \\")).toBe("'it'\\''s $x `y` \\'");
  });
});

describe("the sample's request is what the send assembles", () => {
  test("a draft without URL gives no sample", () => {
    expect(resolveSampleRequest(draft({ url: "  " }), base)).toBeNull();
  });

  test.each<[string, Partial<RequestDraft>, Partial<SampleRequest>]>([
    ["a GET carries no body", { bodyType: "json", body: '{"a":1}' }, { body: null, headers: [] }],
    [
      "a JSON body gets its content type",
      { method: "POST", bodyType: "json", body: '{ "a": 1 }' },
      { body: '{"a":1}', headers: [["Content-Type", "application/json"]] },
    ],
    [
      "unless a row has one in any case",
      { method: "POST", bodyType: "json", body: "{}", headers: [row("content-TYPE", "text/plain")] },
      { headers: [["content-TYPE", "text/plain"]] },
    ],
    [
      "a row named authorization and bearer auth give one header, the bearer value, as the send does",
      { authType: "bearer", authToken: "t", headers: [row("authorization", "mine")] },
      { headers: [["authorization", "Bearer t"]] },
    ],
    [
      "two rows of one name are joined as sent",
      { headers: [row("X-A", "1"), row("x-a", "2")] },
      { headers: [["X-A", "1, 2"]] },
    ],
    [
      "an API key goes under its typed name",
      { authType: "apikey", authApiKeyName: "X-Key", authApiKey: "k" },
      { headers: [["X-Key", "k"]] },
    ],
    [
      "an unresolved reference stays as it is",
      { url: "{{base}}/{{id}}", params: [row("q", "{{v}}")] },
      { url: "https://api.test/{{id}}?q={{v}}" },
    ],
    [
      "the URL as sent: encoded, without the fragment",
      { url: "{{base}}/caf\u00e9 x#frag" },
      { url: "https://api.test/caf%C3%A9%20x" },
    ],
    [
      "multipart posts its parts, in order, as a form",
      {
        method: "POST",
        bodyType: "multipart",
        bodyFields: [row("t", "v", { fieldType: "text" }), row("f", "", { fieldType: "file", filePath: "/p/a.png" })],
      },
      {
        body: null,
        form: [
          { kind: "text", name: "t", value: "v" },
          { kind: "file", name: "f", fileName: "a.png", filePath: "/p/a.png" },
        ],
        headers: [],
      },
    ],
  ])("%s", (_name, over, expected) => {
    expect(sample(over)).toMatchObject(expected);
  });

  test("Basic credentials the send cannot encode are shown in their UTF-8 form", () => {
    expect(sample({ authType: "basic", authUsername: "\u20ac", authPassword: "p" }).headers).toEqual([
      ["Authorization", "Basic " + btoa("\u00e2\u0082\u00ac:p")],
    ]);
  });

  test("a header the send refuses fails with the send's message", () => {
    expect(() => sample({ headers: [row("Bad Name", "1")] })).toThrow(/Invalid header name/);
  });
});

describe("the samples", () => {
  test("an unknown language gives empty text", () => {
    expect(generateCodeSample("cobol", sample({}))).toBe("");
  });

  test("curl: no trailing backslash without a body, a quote in URL and header, --data-raw, empty values, HEAD", () => {
    expect(generateCodeSample("curl", sample({ url: "{{base}}/it's" }))).toBe(
      "curl -X GET 'https://api.test/it'\\''s'",
    );
    expect(
      generateCodeSample(
        "curl",
        sample({ method: "PUT", headers: [row("X-Q", "a'b"), row("X-E", "")], bodyType: "json", body: "@file" }),
      ),
    ).toBe(
      [
        "curl -X PUT 'https://api.test/x' \\",
        "  -H 'X-Q: a'\\''b' \\",
        "  -H 'X-E;' \\",
        "  -H 'Content-Type: application/json' \\",
        "  --data-raw '@file'",
      ].join("\n"),
    );
    expect(generateCodeSample("curl", sample({ method: "HEAD", url: "{{base}}/[1]" }))).toBe(
      "curl --head -g 'https://api.test/[1]'",
    );
  });

  test("curl posts a form: text parts as they are, files quoted within -F, no placeholder line", () => {
    const form = sample({
      method: "POST",
      bodyType: "multipart",
      bodyFields: [
        row("note", "@not-a-file", { fieldType: "text" }),
        row("doc", 'my "report";v2.txt', { fieldType: "file", filePath: "/tmp/it's a\\b.txt" }),
      ],
    });
    expect(generateCodeSample("curl", form)).toBe(
      [
        "curl -X POST 'https://api.test/x' \\",
        "  --form-string 'note=@not-a-file' \\",
        `  -F 'doc=@"/tmp/it'\\''s a\\\\b.txt";filename="my \\"report\\";v2.txt";type=application/octet-stream'`,
      ].join("\n"),
    );
    for (const { id } of codeSampleLanguages) expect(generateCodeSample(id, form)).not.toContain("// multipart");
  });

  test("Go imports strings only when there is a body", () => {
    expect(generateCodeSample("go", sample({}))).not.toContain('"strings"');
    expect(generateCodeSample("go", sample({ method: "POST", bodyType: "json", body: "{}" }))).toContain(
      '\t"strings"\n)',
    );
  });

  test("C# puts Content-Type on the content, and PATCH works without HttpMethod.Patch", () => {
    const text = generateCodeSample("csharp", sample({ method: "PATCH", bodyType: "json", body: "{}" }));
    expect(text).toContain('new HttpMethod("PATCH")');
    expect(text).toContain('content.Headers.TryAddWithoutValidation("Content-Type", "application/json");');
    expect(text).not.toContain('request.Headers.TryAddWithoutValidation("Content-Type"');
  });

  // The runnable languages are run against a server in tests/samples; Swift, Kotlin and Dart
  // have no runtime here, so their whole output is kept as golden files, read by a person once.
  test.each(["swift", "kotlin", "dart"])("golden %s samples of the hostile drafts", async (language) => {
    const text = [...hostileCases.map((c) => c.draft), hostileMultipartDraft]
      .map(
        (d, i) =>
          "// ---- " +
          (hostileCases[i]?.name ?? "multipart") +
          "\n" +
          generateCodeSample(language, resolveSampleRequest(d, base)!),
      )
      .join("\n\n");
    await expect(text + "\n").toMatchFileSnapshot(`golden/hostile.${language}.txt`);
  });

  test("every language writes every hostile draft", () => {
    for (const { id } of codeSampleLanguages) {
      for (const d of [...hostileCases.map((c) => c.draft), hostileMultipartDraft])
        expect(generateCodeSample(id, resolveSampleRequest(d, base)!)).not.toBe("");
    }
  });
});
