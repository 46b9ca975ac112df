// @vitest-environment node
import fc from "fast-check";
import { authFromServer, authToServer, type RequestAuth } from "./auth";

const NONE: RequestAuth = {
  authType: "none",
  authToken: "",
  authUsername: "",
  authPassword: "",
  authApiKeyName: "",
  authApiKey: "",
};
const creds = (over: Partial<RequestAuth>): RequestAuth => ({
  authType: "none",
  authToken: "",
  authUsername: "",
  authPassword: "",
  ...over,
});

describe("reading stored auth in every shape", () => {
  test.each<[string, unknown, unknown, RequestAuth]>([
    ["our own bearer form", "bearer_token", '{"token":"t1"}', creds({ authType: "bearer", authToken: "t1" })],
    [
      "our own basic form",
      "basic_auth",
      '{"username":"u","password":"p"}',
      creds({ authType: "basic", authUsername: "u", authPassword: "p" }),
    ],
    [
      "our own API key form",
      "api_key",
      '{"key":"X-Token","value":"k"}',
      creds({ authType: "apikey", authApiKeyName: "X-Token", authApiKey: "k" }),
    ],
    ["no kind, an object with only a token", "", '{"token":"abc"}', creds({ authType: "bearer", authToken: "abc" })],
    [
      "no kind at all, plain text that is no JSON",
      undefined,
      "  raw-token  ",
      creds({ authType: "bearer", authToken: "raw-token" }),
    ],
    [
      "basic_auth with a list of rows",
      "basic_auth",
      '[{"key":"username","value":"u"},{"key":" Password ","value":"p"}]',
      creds({ authType: "basic", authUsername: "u", authPassword: "p" }),
    ],
    [
      "an API key with an empty value drops the default name",
      "api_key",
      '{"key":" X-API-Key ","value":""}',
      creds({ authType: "apikey" }),
    ],
    [
      "an API key keeps another name with an empty value",
      "api_key",
      '{"key":"X-Key","value":""}',
      creds({ authType: "apikey", authApiKeyName: "X-Key" }),
    ],
    ["kind spelled in capitals", "BEARER", '{"token":"t"}', creds({ authType: "bearer", authToken: "t" })],
    [
      "kind from the object's own type",
      "",
      '{"type":" Basic ","basic":{"username":"u","password":"p"}}',
      creds({ authType: "basic", authUsername: "u", authPassword: "p" }),
    ],
    [
      "Postman bearer list: the enabled token row wins",
      "",
      {
        type: "bearer",
        bearer: [
          { key: "token", value: "old", disabled: true },
          { key: "other", value: "x" },
          { key: "token", value: " new " },
        ],
      },
      creds({ authType: "bearer", authToken: "new" }),
    ],
    [
      "Postman bearer list without a token row takes any valued row",
      "",
      {
        bearer: [
          { key: "k", value: "" },
          { key: "z", value: "v" },
        ],
      },
      creds({ authType: "bearer", authToken: "v" }),
    ],
    [
      "a bearer object keyed token",
      "",
      { bearer: { key: "token", value: "bv" } },
      creds({ authType: "bearer", authToken: "bv" }),
    ],
    [
      "a bearer object with its own token",
      "",
      { bearer: { token: "bt" } },
      creds({ authType: "bearer", authToken: "bt" }),
    ],
    [
      "Postman basic list by exact keys",
      "",
      '{"type":"basic","basic":[{"key":"password","value":"p"},{"key":"username","value":"u"}]}',
      creds({ authType: "basic", authUsername: "u", authPassword: "p" }),
    ],
    [
      "Postman API key list gives the value, not the name",
      "",
      '{"type":"apikey","apikey":[{"key":"key","value":"X-Name"},{"key":"value","value":"secret"}]}',
      creds({ authType: "apikey", authApiKey: "secret" }),
    ],
    [
      "an API key object",
      "",
      { apikey: { key: " X-K ", value: "s" } },
      creds({ authType: "apikey", authApiKeyName: "X-K", authApiKey: "s" }),
    ],
    [
      "rows give token, user and key when kind none",
      "",
      '[{"key":"user","value":"u"},{"key":"pass","value":"p"}]',
      creds({ authType: "basic", authUsername: "u", authPassword: "p" }),
    ],
    [
      "a value under kind bearer is the token",
      "bearer",
      '{"value":"vt"}',
      creds({ authType: "bearer", authToken: "vt", authApiKey: "vt" }),
    ],
    ["kind none keeps nothing", "none", '{"token":"t"}', creds({ authType: "bearer", authToken: "t" })],
    ["noauth with nothing", "noauth", "", NONE],
    ["an unknown kind with nothing", "digest", '{"realm":"r"}', NONE],
    ["an empty Postman bearer object counts as nothing", "", { bearer: { type: "bearer", disabled: "" } }, NONE],
    ["a JSON list that holds no rows", "", "[1,2]", NONE],
    ["absent", undefined, undefined, NONE],
    ["the JSON text null, with no kind", "", "null", NONE],
    ["the JSON text null, with kind none", "none", " null ", NONE],
    ["the JSON text null, kind absent", undefined, "null", NONE],
    // A named kind stays, but "null" is no credential of it, so nothing is sent.
    ["the JSON text null under kind bearer", "bearer_token", "null", creds({ authType: "bearer" })],
    ["a token that only contains null", "", "nullable", creds({ authType: "bearer", authToken: "nullable" })],
  ])("%s", (_name, authType, auth, expected) => {
    expect(authFromServer(authType, auth)).toEqual(expected);
  });
});

describe("writing auth", () => {
  test.each<[RequestAuth, string, string, string]>([
    [NONE, "", "", ""],
    [creds({ authType: "bearer", authToken: " t " }), "bearer_token", '{"token":" t "}', "header"],
    [
      creds({ authType: "basic", authUsername: "u", authPassword: undefined }),
      "basic_auth",
      '{"username":"u","password":""}',
      "header",
    ],
    [
      creds({ authType: "apikey", authApiKeyName: " X-K ", authApiKey: " v " }),
      "api_key",
      '{"key":"X-K","value":" v "}',
      "header",
    ],
    [creds({ authType: "apikey" }), "api_key", '{"key":"","value":""}', "header"],
  ])("%j", (draft, authType, auth, authSend) => {
    expect(authToServer(draft)).toEqual({ auth_type: authType, auth, auth_send: authSend });
  });

  test("what is written reads back as the same kind and credentials", () => {
    const text = fc.string();
    const auth = fc.oneof(
      fc.record({ authType: fc.constant("bearer" as const), authToken: text.filter((t) => t.trim() !== "") }),
      fc.record({ authType: fc.constant("basic" as const), authUsername: text, authPassword: text }),
      fc.record({
        authType: fc.constant("apikey" as const),
        authApiKeyName: text.map((t) => t.trim()),
        authApiKey: text.filter((t) => t.trim() !== ""),
      }),
    );
    fc.assert(
      fc.property(auth, (draft) => {
        const written = authToServer({ authToken: "", ...draft });
        const read = authFromServer(written.auth_type, written.auth);
        expect(read.authType).toBe(draft.authType);
        for (const [name, value] of Object.entries(draft)) expect(read[name as keyof RequestAuth] ?? "").toBe(value);
      }),
    );
  });
});
