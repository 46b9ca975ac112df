import { normalizeProject, type Project } from "../../service";
import { accentShade, docsAccents } from "./accent";
import { defaultDocsConfig, type DocsConfig } from "./docsConfig";
import { buildDocsData, endpointPath, parseJsonOrText, responseExampleOf } from "./docsData";
import { maskCredentialHeader } from "./credentials";

const config = (fields: Partial<DocsConfig> = {}): DocsConfig => ({ ...defaultDocsConfig, baseUrl: "", ...fields });
const request = (fields: Record<string, unknown>) => ({ id: 1, method: "GET", name: "R", url: "/r", examples: [], ...fields });
const project = (folders: unknown[], environments: unknown[] = []): Project => normalizeProject({ id: 1, name: "P", folders, environments });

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
    expect(buildDocsData(project([{ name: "", requests: [request({})] }]), config()).sections[0]!.groupName).toBe("Default");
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
    expect([data.title, data.version, data.landingConfig.heroTag, data.landingConfig.heroTitle, data.landingConfig.heroDescription]).toEqual([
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
      request({ examples: [{ id: 1, response: "" }, { id: 2, response: '{"later":1}' }] }),
      request({ examples: [{ id: 1, response: JSON.stringify({ status: 200, headers: {}, body: '{"ok":true}' }) }] }),
      request({ examples: [{ id: 1, response: "plain words" }] }),
    ];
    const [json, text, value, rows, laterExample, recorded, plain] = buildDocsData(project([{ name: "F", requests }]), config()).sections[0]!.endpoints;
    expect(json!.requestExample).toEqual({ a: 1 });
    expect(text!.requestExample).toBe("hello");
    expect(value!.requestExample).toEqual({ b: [1] });
    expect(rows!.parameters).toEqual([]);
    expect(laterExample!.responseExample).toBeNull();
    expect(recorded!.responseExample).toEqual({ ok: true });
    expect(plain!.responseExample).toBe("plain words");
    expect([parseJsonOrText(""), parseJsonOrText("[1]"), responseExampleOf(undefined)]).toEqual([null, [1], null]);
  });

  it.each([
    ["#ff6200", "#ff7c1a"],
    ["#f0f0f0", "#ffffff"],
    ["#000000", "#1a1a1a"],
    ["red;}</style><script>", "#ff7c1a"],
  ])("shades %s to %s", (accent, light) => expect(accentShade(accent, 26)).toBe(light));

  it("writes only #rrggbb accents into the page", () => {
    expect(docsAccents("#3B82F6")).toEqual({ accent: "#3B82F6", light: "#559cff", soft: "#3B82F610", border: "#3B82F630" });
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
  ])("shows header %s: %j as %j", (name, value, shown) => expect(maskCredentialHeader(name, value)).toBe(shown));
});
