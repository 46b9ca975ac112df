import {
  bearerTokenOf,
  droppedFileName,
  fileSizeLabel,
  normalizeCollectionAuth,
  parseCollectionText,
} from "./collectionAuth";

type Item = { name: string; auth?: unknown; request?: { url: string; auth?: unknown }; item?: Item[] };
const bearer = (value: unknown, extra: object = {}) => ({
  type: "bearer",
  bearer: [{ key: "token", value, type: "string", ...extra }],
});
const explicit = (token: string) => ({ type: "bearer", bearer: [{ key: "token", value: token, type: "string" }] });
const request = (name: string, auth?: unknown): Item => ({
  name,
  request: { url: "https://api.test/" + name, ...(auth === undefined ? {} : { auth }) },
});

/** The auth of every request in the normalised document, by request name. */
function authsAfter(collection: object): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  const walk = (items: Item[]) =>
    items.forEach((item) => {
      if (item.request) out[item.name] = item.request.auth;
      if (item.item) walk(item.item);
    });
  walk((JSON.parse(normalizeCollectionAuth(JSON.stringify(collection))) as { item: Item[] }).item);
  return out;
}

describe("parseCollectionText", () => {
  it.each([
    ["", "Paste or upload a JSON collection first."],
    ["   \n ", "Paste or upload a JSON collection first."],
    ["42", "Collection must be a JSON object."],
    ["null", "Collection must be a JSON object."],
    ['"text"', "Collection must be a JSON object."],
  ])("refuses %j", (text, message) => {
    expect(() => parseCollectionText(text)).toThrow(message);
  });

  it("fails with the parser's own message, and lets objects and arrays through", () => {
    expect(() => parseCollectionText("{ nope")).toThrow(SyntaxError);
    expect(parseCollectionText(' {"info":{}} ')).toEqual({ info: {} });
    expect(parseCollectionText("[1]")).toEqual([1]);
  });
});

describe("bearerTokenOf", () => {
  it.each([
    ["no auth", undefined, undefined],
    ["no bearer list", { type: "bearer" }, undefined],
    ["an empty list", { type: "bearer", bearer: [] }, undefined],
    ["a blank value", bearer("  "), undefined],
    ["a disabled entry", bearer("t", { disabled: true }), undefined],
    ["a non-text value", bearer(12), undefined],
    ["the token entry trimmed", bearer("  abc "), "abc"],
    [
      "a disabled first entry and a Token entry after it",
      {
        type: "bearer",
        bearer: [
          { key: "token", value: "off", disabled: true },
          { key: "other", value: "x" },
          { key: " Token ", value: " second " },
        ],
      },
      "second",
    ],
    [
      "any enabled entry when none is named token",
      {
        type: "bearer",
        bearer: [
          { key: "other", value: "" },
          { key: "secret", value: "s1" },
        ],
      },
      "s1",
    ],
  ])("%s", (_name, auth, token) => {
    expect(bearerTokenOf(auth)).toBe(token);
  });
});

describe("normalizeCollectionAuth", () => {
  it("gives requests their folder's and the collection's bearer token, nearest first", () => {
    const auths = authsAfter({
      auth: bearer("outer"),
      item: [
        request("top"),
        {
          name: "Folder",
          auth: bearer("inner"),
          item: [request("inFolder"), { name: "Sub", item: [request("deep")] }],
        },
        { name: "Tokenless", auth: bearer(""), item: [request("fallsToDefault")] },
      ],
    });
    expect(auths).toEqual({
      top: explicit("outer"),
      inFolder: explicit("inner"),
      deep: explicit("inner"),
      fallsToDefault: undefined,
    });
  });

  it("fills an own bearer without a token and keeps every other own authorisation", () => {
    const basic = { type: "basic", basic: [{ key: "username", value: "ann" }] };
    const noauth = { type: "noauth" };
    const auths = authsAfter({
      item: [
        {
          name: "F",
          auth: bearer("folder"),
          item: [
            request("emptyBearer", { type: "bearer", bearer: [{ key: "token", value: "", type: "string" }], extra: 1 }),
            request("basic", basic),
            request("noauth", noauth),
            request("own", bearer("mine")),
          ],
        },
      ],
    });
    expect(auths).toEqual({
      emptyBearer: { ...explicit("folder"), extra: 1 },
      basic,
      noauth,
      own: bearer("mine"),
    });
  });

  it("falls back to {{token}} when the collection defines a token variable, also below a non-bearer folder", () => {
    const auths = authsAfter({
      variable: [{ key: " token ", value: "abc" }],
      item: [request("plain"), { name: "Basic folder", auth: { type: "basic" }, item: [request("below")] }],
    });
    expect(auths).toEqual({ plain: explicit("{{token}}"), below: explicit("{{token}}") });
    expect(authsAfter({ variable: [{ key: "Token" }], item: [request("caseMatters")] })).toEqual({
      caseMatters: undefined,
    });
  });

  it("leaves non-objects and the collection's own auth alone, and passes unknown members through", () => {
    expect(normalizeCollectionAuth("[1, 2]")).toBe("[1, 2]");
    const document = {
      info: { name: "C", _postman_id: "x" },
      auth: bearer("c"),
      item: [request("r"), "stray", { name: "no request" }],
      event: [{ listen: "test" }],
    };
    const result = JSON.parse(normalizeCollectionAuth(JSON.stringify(document))) as typeof document;
    expect(result.auth).toEqual(bearer("c"));
    expect(result.info).toEqual({ name: "C", _postman_id: "x" });
    expect(result.event).toEqual([{ listen: "test" }]);
    expect(result.item.slice(1)).toEqual(["stray", { name: "no request" }]);
  });

  it("changes only the auth it writes: number texts, key order, repeated keys and spacing stay as written", () => {
    const text = `{
  "info": {"name": "Numbers", "version": 1.0},
  "variable": [{"key": "token", "value": 12345678901234567890}],
  "item": [
    {"name": "a", "request": {"url": "https://a.test", "header": [], "10": 1, "2": 2}},
    {"name": "b", "request": {"url": "https://b.test", "auth": {"type": "bearer", "bearer": [], "bearer": [{"key": "token", "value": ""}], "n": 1e400}}},
    {"name": "c", "request": {}}
  ]
}`;
    const out = normalizeCollectionAuth(text);
    const token = '{"key":"token","value":"{{token}}","type":"string"}';
    expect(out).toBe(
      text
        .replace('"10": 1, "2": 2}', `"10": 1, "2": 2,"auth":{"type":"bearer","bearer":[${token}]}}`)
        .replace('"bearer": [{"key": "token", "value": ""}]', `"bearer": [${token}]`)
        .replace('"request": {}', `"request": {"auth":{"type":"bearer","bearer":[${token}]}}`),
    );
  });
});

it("labels sizes and names dropped paths", () => {
  expect(fileSizeLabel(12_595)).toBe("12.3 KB");
  expect(fileSizeLabel(undefined)).toBeNull();
  expect(droppedFileName("/home/a/Collection.JSON")).toBe("Collection.JSON");
  expect(droppedFileName("C:\\Users\\a\\ c.json ")).toBe("c.json");
  expect(droppedFileName("/home/a/")).toBe("collection.json");
});
