import { normalizeProject, type Project } from "../../service";
import { accentShade, docsAccents } from "./accent";
import { defaultDocsConfig, type DocsConfig } from "./docsConfig";
import { maskCredentialHeader, maskUrlPasswords } from "../../foundation";
import { buildDocsData, endpointPath, parseJsonOrText, responseExampleOf } from "./docsData";

const config = (fields: Partial<DocsConfig> = {}): DocsConfig => ({ ...defaultDocsConfig, baseUrl: "", ...fields });
const request = (fields: Record<string, unknown>) => ({
  id: 1,
  method: "GET",
  name: "R",
  url: "/r",
  examples: [],
  ...fields,
});
const project = (folders: unknown[], environments: unknown[] = []): Project =>
  normalizeProject({ id: 1, name: "P", folders, environments });

describe("documentation data", () => {
  it("turns a folder's request into one endpoint with its query and header parameters", () => {
    const users = {
      name: "Users",
      requests: [
        request({
          name: "List users",
          url: "{{base}}/users",
          params: [{ key: "page", value: "2", description: "Page number", disabled: false }],
          headers: JSON.stringify([{ key: "Accept", value: "application/json", disabled: true }]),
        }),
      ],
    };
    const data = buildDocsData(project([users]), config());
    expect(data.sections).toEqual([
      {
        groupName: "Users",
        endpoints: [
          {
            id: "ep-0-0",
            method: "GET",
            path: "{{base}}/users",
            summary: "List users",
            description: "List users",
            parameters: [
              { name: "page", in: "query", type: "string", required: false, desc: "Page number" },
              { name: "Accept", in: "header", type: "string", required: true, desc: "application/json" },
            ],
            requestExample: null,
            requestExampleIsJson: false,
            responseExample: null,
          },
        ],
      },
    ]);
  });

  it("groups by folder path in first-seen order and numbers endpoints across same-named folders", () => {
    const tree = [
      { name: "A", requests: [request({ id: 1 })], children: [{ name: "B", requests: [request({ id: 2 })] }] },
      { name: "Parent", children: [{ name: "Child", requests: [request({ id: 3 })] }] },
      { name: "A", requests: [request({ id: 4, method: "post" }), request({ id: 5, method: "" })] },
    ];
    const data = buildDocsData(project(tree), config());
    expect(data.sections.map((s) => [s.groupName, s.endpoints.map((e) => `${e.id} ${e.method}`)])).toEqual([
      ["A", ["ep-0-0 GET", "ep-0-1 POST", "ep-0-2 GET"]],
      ["A / B", ["ep-1-0 GET"]],
      ["Parent / Child", ["ep-2-0 GET"]],
    ]);
    expect(buildDocsData(project([{ name: "", requests: [request({})] }]), config()).sections[0]!.groupName).toBe(
      "Default",
    );
  });

  it("lists the environment as cards and variables, the base URL card first and exactly as entered", () => {
    const env = [
      { id: 1, name: "host", value: "a" },
      { id: 2, name: "host", value: "b" },
      { id: 3, name: "__proto__", value: "kept" },
    ];
    const data = buildDocsData(project([], env), config({ baseUrl: "https://api.test///" }));
    expect(data.sections).toEqual([]);
    expect(data.landingConfig.envConfigCards.map((c) => [c.label, c.value, c.desc])).toEqual([
      ["Base URL", "https://api.test///", "Main API endpoint base URL"],
      ["host", "a", "Environment Variable"],
      ["host", "b", "Environment Variable"],
      ["__proto__", "kept", "Environment Variable"],
    ]);
    expect(JSON.stringify(data.envVars)).toBe('{"host":"b","__proto__":"kept"}');
    expect(Object.keys(data.envVars)).toEqual(["host", "__proto__"]);
  });

  it.each([
    ["https://api.test///", "/users", "https://api.test/users"],
    ["https://api.test", "{{host}}/users", "https://api.test{{host}}/users"],
    ["", "{{host}}/users", "{{host}}/users"],
    ["https://api.test/", "https://other.test/x", "https://other.test/x"],
    ["https://api.test/", "HTTP://other.test", "HTTP://other.test"],
  ])("joins base %j with %j", (base, url, path) => expect(endpointPath(base, url)).toBe(path));

  it("defaults the title and landing texts", () => {
    const data = buildDocsData(project([]), config({ projectName: "", heroTitle: "", heroDescription: "" }));
    expect([
      data.title,
      data.version,
      data.landingConfig.heroTag,
      data.landingConfig.heroTitle,
      data.landingConfig.heroDescription,
    ]).toEqual([
      "API Documentation",
      "v1.0.0",
      "API Documentation",
      "Welcome to API Portal",
      "Explore the API endpoints, parameters, and responses.",
    ]);
  });

  it("reads bodies, examples and malformed rows without failing", () => {
    const requests = [
      request({ body: '{"a":1}' }),
      request({ body: "hello" }),
      request({ body: { b: [1] } }),
      request({ params: "not json", headers: { not: "a list" } }),
      request({
        examples: [
          { id: 1, response: "" },
          { id: 2, response: '{"later":1}' },
        ],
      }),
      request({ examples: [{ id: 1, response: JSON.stringify({ status: 200, headers: {}, body: '{"ok":true}' }) }] }),
      request({ examples: [{ id: 1, response: "plain words" }] }),
    ];
    const [json, text, value, rows, laterExample, recorded, plain] = buildDocsData(
      project([{ name: "F", requests }]),
      config(),
    ).sections[0]!.endpoints;
    expect([json!.requestExample, json!.requestExampleIsJson]).toEqual(['{\n  "a": 1\n}', true]);
    expect([text!.requestExample, text!.requestExampleIsJson]).toEqual(["hello", false]);
    expect(JSON.parse(value!.requestExample!)).toEqual({ b: [1] });
    expect(rows!.parameters).toEqual([]);
    expect(laterExample!.responseExample).toBeNull();
    expect(recorded!.responseExample).toBe('{\n  "ok": true\n}');
    expect(plain!.responseExample).toBe("plain words");
    expect([parseJsonOrText(""), parseJsonOrText("[1]"), responseExampleOf(undefined)]).toEqual([
      null,
      { text: "[\n  1\n]", isJson: true },
      null,
    ]);
  });

  it.each([
    [
      "a 20-digit id and 1.0",
      '{"id":12345678901234567890,"ratio":1.0}',
      '{\n  "id": 12345678901234567890,\n  "ratio": 1.0\n}',
    ],
    ["key order with number-like keys", '{"b":1,"10":2,"2":3}', '{\n  "b": 1,\n  "10": 2,\n  "2": 3\n}'],
    ["repeated keys", '{"a":1,"a":2}', '{\n  "a": 1,\n  "a": 2\n}'],
    ["a JSON string", '"hi"', "hi"],
    ["the value false", "false", null],
    ["commented JSON, as text", '{"a":1} // note', '{"a":1} // note'],
  ])("carries %s to the page as written", (_name, body, shown) => {
    const stored = (response: string) => [
      { id: 1, response: JSON.stringify({ status: 200, headers: {}, body: response }) },
    ];
    const [endpoint] = buildDocsData(
      project([{ name: "F", requests: [request({ method: "POST", body, examples: stored(body) })] }]),
      config(),
    ).sections[0]!.endpoints;
    expect(endpoint!.requestExample).toBe(shown);
    expect(endpoint!.responseExample).toBe(shown);
  });

  it("shows a stored answer that records a response by its body", () => {
    const envelope = JSON.stringify([{ code: 200, header: [], body: '{"n":12345678901234567890}' }]);
    expect(responseExampleOf(envelope)).toEqual({ text: '{\n  "n": 12345678901234567890\n}', isJson: true });
  });

  it.each([
    [
      "a resource with headers and body fields",
      { id: 7, subject: "Welcome", headers: { from: "a@b.c" }, body: "Hello Ada" },
    ],
    ["a body field beside a code that is no status", { code: "E12", header: [], body: "x" }],
    ["a body field beside a header that is no list", { code: 200, header: "h", body: "x" }],
  ])("shows %s whole", (_name, answer) => {
    const stored = JSON.stringify({ status: 200, headers: {}, body: JSON.stringify(answer) });
    expect(JSON.parse(responseExampleOf(stored)!.text)).toEqual(answer);
    expect(JSON.parse(responseExampleOf(JSON.stringify(answer))!.text)).toEqual(answer);
  });

  it.each([
    ["#ff6200", "#ff7c1a"],
    ["#f0f0f0", "#ffffff"],
    ["#000000", "#1a1a1a"],
    ["red;}</style><script>", "#ff7c1a"],
  ])("shades %s to %s", (accent, light) => expect(accentShade(accent, 26)).toBe(light));

  it("writes only #rrggbb accents into the page", () => {
    expect(docsAccents("#3B82F6")).toEqual({
      accent: "#3B82F6",
      light: "#559cff",
      soft: "#3B82F610",
      border: "#3B82F630",
    });
    expect(docsAccents("#fff").accent).toBe("#ff6200");
    expect(docsAccents("url(https://x)").accent).toBe("#ff6200");
  });

  it.each([
    ["Authorization", "Bearer abc.def", "Bearer ••••••••"],
    ["authorization", "Basic dXNlcjpwYXNz", "Basic ••••••••"],
    ["Authorization", "Bearer {{token}}", "Bearer {{token}}"],
    ["X-API-Key", "k-123", "••••••••"],
    ["x_auth_token", "{{token}}", "{{token}}"],
    ["Cookie", "sid=1", "••••••••"],
    ["Proxy-Authorization", "secret", "••••••••"],
    ["Accept", "application/json", "application/json"],
    ["X-Api-Key", "", ""],
    ["X-Access-Key", "ak-1", "••••••••"],
    ["Ocp-Apim-Subscription-Key", "sub-1", "••••••••"],
    ["Key", "k", "••••••••"],
    ["x_client_secret", "s", "••••••••"],
    ["X-Session-Id", "s1", "••••••••"],
    ["X-Signature", "sig", "••••••••"],
    ["Keep-Alive", "timeout=5", "timeout=5"],
    ["Referer", "https://ann:pw@site.test/a", "https://ann:••••••••@site.test/a"],
  ])("shows header %s: %j as %j", (name, value, shown) => expect(maskCredentialHeader(name, value)).toBe(shown));

  it.each([
    ["https://ann:s3cret@api.test/x", "https://ann:••••••••@api.test/x"],
    ["https://ann@api.test/x", "https://ann@api.test/x"],
    ["https://ann:{{pass}}@api.test", "https://ann:{{pass}}@api.test"],
    [
      "failed: http://u:p@h.test/ and ftp://a:b@c.test",
      "failed: http://u:••••••••@h.test/ and ftp://a:••••••••@c.test",
    ],
    ["mail ann@example.test", "mail ann@example.test"],
  ])("masks the password in %j", (text, shown) => expect(maskUrlPasswords(text)).toBe(shown));

  it("masks URL passwords in paths, the base URL and the variables", () => {
    const data = buildDocsData(
      project(
        [{ name: "F", requests: [request({ url: "https://bob:pw@other.test/r" })] }],
        [{ id: 1, name: "host", value: "https://svc:key@h.test" }],
      ),
      config({ baseUrl: "https://ann:pw@api.test/" }),
    );
    expect(data.sections[0]!.endpoints[0]!.path).toBe("https://bob:••••••••@other.test/r");
    expect(data.landingConfig.envConfigCards.map((c) => c.value)).toEqual([
      "https://ann:••••••••@api.test/",
      "https://svc:••••••••@h.test",
    ]);
    expect(data.envVars.host).toBe("https://svc:••••••••@h.test");
    expect(endpointPath("https://ann:pw@api.test", "/u")).toBe("https://ann:••••••••@api.test/u");
  });
});
