// Drafts full of values that break naive quoting: both quotes, backslashes, the interpolation
// forms of the sample languages ($x, #{y}, ${z}), control characters, non-ASCII letters and an
// emoji, in the URL, the parameter rows, header names and values, and every kind of body. The URL
// starts with {{base}}, so a test can point the drafts at its own server.
import { newRequestDraft, type KeyValueRow, type RequestDraft } from "../../request/model/draft";

/** Everything hostile a text field can hold (a line break included). */
export const HOSTILE_TEXT = 'it\'s "both" \\ $x #{y} ${z} \\(w) \b\f\n\t\u0001\u001f\u007f café Ünï 😀';
/** The same without the characters a header value may not hold (CR, LF, NUL) or most clients refuse (other controls). */
export const HOSTILE_HEADER_VALUE = 'it\'s "both" \\ $x #{y} ${z} \\(w) a\tb café Ünï 😀';

let ids = 0;
const row = (key: string, value: string, over: Partial<KeyValueRow> = {}): KeyValueRow => ({
  id: "h" + ++ids,
  key,
  value,
  enabled: true,
  ...over,
});
const draft = (over: Partial<RequestDraft>): RequestDraft => ({ ...newRequestDraft("Hostile", "GET"), ...over });

export interface HostileCase {
  name: string;
  draft: RequestDraft;
}

export const hostileCases: HostileCase[] = [
  {
    name: "URL path and query rows",
    draft: draft({
      url: '{{base}}/it\'s "q" $x ${z}/back\\slash/café/😀/%41?dropped=1#{y}',
      params: [
        row("q ' \" \\", HOSTILE_TEXT),
        row("$x", "#{y}"),
        row("${z}", "é😀"),
        row("off", "1", { enabled: false }),
      ],
    }),
  },
  {
    name: "header names and values",
    draft: draft({
      url: "{{base}}/headers",
      headers: [
        row("X-Quote'`|~!#$%&*+.^_", HOSTILE_HEADER_VALUE),
        row("X-$x", "${z} #{y} $x"),
        row("X-Back", "back\\slash \\n \\t \\u0041 \\x41"),
        row("X-Empty", ""),
        row("X-Dup", "a"),
        row("x-dup", " b "),
        row("Accept", "application/json, */*"),
        row("authorization", "replaced"),
      ],
      authType: "bearer",
      authToken: "tok'\"$x#{y}",
    }),
  },
  {
    name: "JSON body with comments and hostile strings",
    draft: draft({
      method: "POST",
      url: "{{base}}/json",
      bodyType: "json",
      body: '{\n  // who\n  "q": "it\'s \\"x\\"",\n  "d": "$x ${z} #{y} \\\\(w)",\n  "b": "back\\\\slash \\b\\f\\n\\t \\u0001",\n  "u": "café 😀",\n  "n": 12345678901234567890,\n  "f": 1.0,\n}',
    }),
  },
  {
    name: "a body that is no JSON, sent as typed",
    draft: draft({
      method: "PUT",
      url: "{{base}}/raw",
      bodyType: "json",
      body: "  {a: 'it\\'s', b: \"$x #{y} ${z}\"," + HOSTILE_TEXT + "}  ",
    }),
  },
  {
    name: "form body",
    draft: draft({
      method: "PATCH",
      url: "{{base}}/form",
      bodyType: "form_urlencoded",
      bodyFields: [row("q ' \" \\", HOSTILE_TEXT), row("$x", "#{y}&${z}=1"), row("off", "x", { enabled: false })],
    }),
  },
  {
    name: "basic auth and a body on DELETE",
    draft: draft({
      method: "DELETE",
      url: "{{base}}/basic",
      authType: "basic",
      authUsername: "us'er$x",
      authPassword: 'p"w#{y}é',
      bodyType: "json",
      body: "[1, 2]",
    }),
  },
  {
    name: "API key on HEAD",
    draft: draft({
      method: "HEAD",
      url: "{{base}}/head",
      authType: "apikey",
      authApiKeyName: "X-Key$x'",
      authApiKey: 'v"#{y}${z}',
    }),
  },
  { name: "OPTIONS without headers", draft: draft({ method: "OPTIONS", url: "{{base}}/options" }) },
  {
    name: "GET with a JSON body sends none",
    draft: draft({ url: "{{base}}/get", bodyType: "json", body: '{"a": 1}' }),
  },
];

/** A multipart form of a hostile text part and a file part (tests point the file at a real one). */
export const hostileMultipartDraft: RequestDraft = draft({
  method: "POST",
  url: "{{base}}/multipart",
  bodyType: "multipart",
  bodyFields: [
    row("t'$x", HOSTILE_TEXT, { fieldType: "text" }),
    row("f#{y}", "", { fieldType: "file", filePath: "/tmp/it's ${z}.png" }),
  ],
});
