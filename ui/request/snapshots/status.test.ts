// @vitest-environment node
import { httpStatusKind, parseStatusCode, statusPresets, statusReasonPhrase } from "./status";

test.each<[unknown, string]>([
  [0, "idle"],
  [-1, "idle"],
  [150, "idle"],
  [Number.NaN, "idle"],
  [Number.POSITIVE_INFINITY, "idle"],
  ["200", "idle"],
  [200, "success"],
  [299, "success"],
  [302, "redirect"],
  [404, "client"],
  [500, "server"],
  [600, "server"],
])("httpStatusKind(%j) is %s", (status, kind) => {
  expect(httpStatusKind(status)).toBe(kind);
});

test.each<[string, number | null]>([
  [" 404 ", 404],
  ["100", 100],
  ["599", 599],
  ["99", null],
  ["600", null],
  ["20.5", null],
  ["", null],
  ["0x1F4", null],
  ["4e2", null],
  ["+200", null],
])("parseStatusCode(%j)", (text, status) => {
  expect(parseStatusCode(text)).toBe(status);
});

test("reason phrases and presets", () => {
  expect([statusReasonPhrase(422), statusReasonPhrase(503), statusReasonPhrase(418)]).toEqual([
    "Unprocessable Entity",
    "Service Unavailable",
    "",
  ]);
  expect(statusPresets).toEqual([
    { kind: "success", codes: [200, 201, 204] },
    { kind: "client", codes: [400, 401, 403, 404, 422] },
    { kind: "server", codes: [500, 502, 503] },
  ]);
});
