import {
  moveIdInOrder,
  normalizeEnvironment,
  normalizeExample,
  normalizeFolder,
  normalizeMemberInfo,
  normalizeProject,
  normalizeRequest,
  normalizeWorkspaceTree,
  sortRequests,
  unescapeUrlBraces,
  unwrapWorkspaceDetail,
} from "./records";
import { unwrapData } from "./envelope";

test.each([
  ["folderId alias", { id: "4", folderId: 7 }, { id: 4, folder_id: 7 }],
  ["folder_id that is not a number", { id: 4, folder_id: "x" }, { id: 4, folder_id: undefined }],
  ["digit string folder id", { id: 4, folder_id: "12" }, { id: 4, folder_id: 12 }],
  ["neither key", { id: 4 }, { id: 4 }],
  ["order as text", { id: 1, order: "3" }, { order: 3 }],
  ["order that does not convert", { id: 1, order: "abc" }, { order: 0 }],
  ["empty order stays", { id: 1, order: "" }, { order: "" }],
  ["id that is not a number stays", { id: "tmp-1" }, { id: "tmp-1" }],
  ["id 0 stays as received", { id: "0" }, { id: "0" }],
  ["escaped braces", { id: 1, url: "https://h/\\{\\{base\\}\\}/x" }, { url: "https://h/{{base}}/x", examples: [] }],
  [
    "lossless JSON texts pass through",
    { id: 1, body: '{"n": 12345678901234567890}', params: "[]", auth: { token: "t" } },
    { body: '{"n": 12345678901234567890}', params: "[]", auth: { token: "t" }, url: "", order: 0 },
  ],
])("normalizeRequest: %s", (_name, input, expected) => {
  const request = normalizeRequest(input);
  const { folder_id: folderId, ...rest } = expected as { folder_id?: unknown };
  expect(request).toMatchObject(rest);
  expect(request.folder_id).toBe(folderId);
  if (!("folder_id" in input) && !("folderId" in input)) expect("folder_id" in request).toBe(false);
});

test.each([
  [
    { id: "3", status: "" },
    { id: 3, url: "" },
  ],
  [
    { id: 3, status: null, response: "{}", response_info: { status: 200 } },
    { id: 3, url: "", response: "{}", response_info: { status: 200 } },
  ],
  [
    { id: 3, status: 201, url: "a\\{b" },
    { id: 3, url: "a{b", status: 201 },
  ],
])("normalizeExample(%j)", (input, expected) => expect(normalizeExample(input)).toEqual(expected));

test.each([
  [
    { id: "2", name: "base", value: "x", enabled: true },
    { id: 2, name: "base", value: "x" },
  ],
  [
    { id: 2, name: 5, value: 42 },
    { id: 2, name: "", value: "" },
  ],
])("normalizeEnvironment keeps exactly three keys: %j", (input, expected) =>
  expect(normalizeEnvironment(input)).toEqual(expected),
);

describe("folder and project child lists under every alias", () => {
  test.each([["children"], ["subfolders"], ["sub_folders"]])("sub-folders under %s", (key) => {
    expect(normalizeFolder({ id: 1, [key]: [{ id: "2" }] }).children).toMatchObject([
      { id: 2, children: [], requests: [] },
    ]);
  });
  test.each([["requests"], ["folder_requests"], ["items"]])("requests under %s, sorted", (key) => {
    const folder = normalizeFolder({ id: 1, [key]: [{ id: 5, order: 2 }, { id: 3 }, { id: 4, order: 1 }] });
    expect(folder.requests.map((r) => r.id)).toEqual([3, 4, 5]);
  });
  test.each([["folders"], ["folder"], ["collections"]])("folders under %s", (key) => {
    expect(normalizeProject({ id: 1, [key]: [{ id: 9 }] }).folders).toMatchObject([{ id: 9 }]);
  });
  test("a project without lists, name as number, color absent", () => {
    expect(normalizeProject({ id: "1", name: 7, folders: "no" })).toEqual({
      id: 1,
      name: "7",
      color: "",
      environments: [],
      folders: [],
    });
  });
  test("project environments under the singular alias", () => {
    expect(normalizeProject({ id: 1, environment: [{ id: 1, name: "a", value: "b" }] }).environments).toEqual([
      { id: 1, name: "a", value: "b" },
    ]);
  });
  test("a workspace's projects under collections", () => {
    const tree = normalizeWorkspaceTree({ id: "5", collections: [{ id: 1, collections: [{ id: 2 }] }] });
    expect(tree).toMatchObject({
      id: 5,
      slug: "",
      name: "",
      environments: [],
      projects: [{ id: 1, folders: [{ id: 2 }] }],
    });
  });
});

test("sortRequests: absent order counts as 0, ties by numeric id", () => {
  expect(
    sortRequests([{ id: 5, order: 2 }, { id: 3 }, { id: 4, order: 1 }, { id: "10", order: 1 }]).map((r) => r.id),
  ).toEqual([3, 4, "10", 5]);
});

test.each([
  ["moves before the target", [3, 1], [3, 1, 2]],
  ["moves after the target", [1, 3], [2, 3, 1]],
  ["digit strings", ["1", "3"], [2, 3, 1]],
  ["unknown id", [9, 1], [1, 2, 3]],
  ["same id", [2, 2], [1, 2, 3]],
])("moveIdInOrder: %s", (_name, [moved, target], ids) => {
  const requests = [
    { id: 3, order: 2 },
    { id: 1, order: 0 },
    { id: 2, order: 1 },
  ];
  expect(moveIdInOrder(requests, moved, target)).toEqual(ids);
});

test.each([
  ["", ""],
  [undefined, undefined],
  ["{{a}}\\{\\}", "{{a}}{}"],
])("unescapeUrlBraces(%j)", (url, expected) => expect(unescapeUrlBraces(url)).toBe(expected));

test.each([
  ["bare", { id: 1, projects: [] }, { id: 1, projects: [] }],
  ["data → workspace → tree", { data: { workspace: { id: 2, projects: [] } } }, { id: 2, projects: [] }],
  ["collections key ends the descent", { collections: [], data: { id: 9 } }, { collections: [], data: { id: 9 } }],
  ["nothing to descend into", { id: 3 }, { id: 3 }],
  ["not an object", "x", "x"],
])("unwrapWorkspaceDetail: %s", (_name, input, expected) => expect(unwrapWorkspaceDetail(input)).toEqual(expected));

test.each([
  ["top level, trimmed", { name: " Ana ", mobile: "0912" }, { name: "Ana", mobile: "0912" }],
  [
    "under data, aliases",
    { data: { full_name: " ", display_name: "Bo", phone: "1", email: "b@x" } },
    { name: "Bo", mobile: "1", email: "b@x" },
  ],
  ["cellphone alias", { cellphone: "7" }, { mobile: "7" }],
  ["nothing readable", { name: "  ", data: [] }, null],
  ["not an object", "oops", null],
])("normalizeMemberInfo: %s", (_name, body, expected) => expect(normalizeMemberInfo(body)).toEqual(expected));

test.each([
  [{ data: null }, null],
  [{ status: false, data: 4 }, 4],
  [
    [1, 2],
    [1, 2],
  ],
  ["text", "text"],
])("unwrapData(%j) reads no status", async (body, expected) => {
  await expect(unwrapData(Promise.resolve({ data: body }))).resolves.toEqual(expected);
});
