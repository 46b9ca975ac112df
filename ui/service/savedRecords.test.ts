import { hasMeaningfulAuth, mergeSavedRequest } from "./savedRecords";

test.each([
  ["bearer", { token: "  " }, false],
  ["bearer", '["x"]', true],
  ["bearer", "[]", false],
  ["no_auth", { token: "t" }, false],
  ["NoAuth", "t", false],
  [undefined, { token: "t" }, false],
  ["basic", "not json", true],
  ["basic", "  ", false],
  ["basic", null, false],
  ["basic", { user: 0 }, true],
  ["basic", { nested: {} }, false],
  ["apikey", 5, true],
])("hasMeaningfulAuth(%j, %j) is %s", (kind, auth, meaningful) =>
  expect(hasMeaningfulAuth(kind, auth)).toBe(meaningful),
);

test.each([
  [
    "the sent text with comments stays when the service returned equivalent JSON",
    { body: '{\n  // why\n  "a": 1\n}' },
    { body: '{"a":1}' },
    { body: '{\n  // why\n  "a": 1\n}' },
  ],
  [
    "sent auth the service dropped comes back",
    { auth_type: "bearer", auth: { token: "t" } },
    { auth_type: "none", auth: null, auth_send: "header" },
    { auth_type: "bearer", auth: { token: "t" }, auth_send: "header" },
  ],
  [
    "the saved auth stands when it carries something",
    { auth_type: "bearer", auth: { token: "t" } },
    { auth_type: "basic", auth: { user: "u" } },
    { auth_type: "basic", auth: { user: "u" } },
  ],
  ["a blank sent body leaves the saved one", { body: " " }, { body: "x" }, { body: "x" }],
])("mergeSavedRequest: %s", (_name, sent, saved, expected) => expect(mergeSavedRequest(sent, saved)).toEqual(expected));
