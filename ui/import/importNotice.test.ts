// @vitest-environment node
import { importNotice } from "./importNotice";

const none = {
  scripts: 0,
  requestDescriptions: 0,
  folderDescriptions: 0,
  fileBodies: 0,
  pathVariables: 0,
  graphqlBodies: 0,
  apiKeysInQuery: 0,
};

test.each<[string, unknown, string | null]>([
  ["nothing left out", { lostAuth: {}, leftOut: none }, null],
  ["an answer without counts", { project: {} }, null],
  [
    "auth kinds alone",
    { lostAuth: { oauth1: 2, digest: 1 }, leftOut: none },
    "Auth not kept on import: OAuth 1.0 on 2 requests, Digest on 1 request. These requests now have no auth.",
  ],
  [
    "every kind",
    {
      lostAuth: { hawk: 1 },
      leftOut: {
        scripts: 447,
        requestDescriptions: 328,
        folderDescriptions: 66,
        fileBodies: 1,
        pathVariables: 2,
        graphqlBodies: 3,
        apiKeysInQuery: 1,
      },
    },
    "Auth not kept on import: Hawk on 1 request. This request now has no auth. " +
      "Also not kept: scripts on 447 requests, descriptions on 328 requests and 66 folders, file bodies on 1 request. " +
      "Changed on import: path variables written into the URL on 2 requests, GraphQL bodies sent as JSON on 3 requests, " +
      "API keys sent as query parameters on 1 request.",
  ],
  [
    "folder descriptions and scripts without lost auth",
    { lostAuth: {}, leftOut: { ...none, scripts: 1, folderDescriptions: 1 } },
    "Not kept on import: scripts on 1 request, descriptions on 1 folder.",
  ],
  [
    "counts that are not positive numbers are nothing",
    { lostAuth: { oauth2: "3" }, leftOut: { ...none, scripts: -1, fileBodies: "2" } },
    null,
  ],
])("%s", (_name, answer, expected) => {
  expect(importNotice(answer)).toBe(expected);
});
