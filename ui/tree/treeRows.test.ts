import { normalizeWorkspaceTree } from "../service";
import {
  filterWorkspaceTree,
  namePromptConfig,
  parseTreeDropKey,
  projectExportFileName,
  treeDropKey,
  treeKeyOutcome,
  treeMenuEntries,
  treeRows,
  type TreeRow,
} from "./index";

const tree = normalizeWorkspaceTree({
  id: 5,
  name: "W",
  projects: [
    {
      id: 1,
      name: "Shop",
      color: "  #ff0000 ",
      folders: [
        {
          id: 10,
          name: "Users",
          requests: [
            { id: 101, name: "Find user", order: 2, url: "https://h/users/1", examples: [{ id: 7, name: "Ok" }] },
            { id: 100, name: "List", order: 1, url: "https://h/people" },
          ],
          children: [
            { id: 11, name: "Admin", requests: [{ id: 110, name: "Ban", url: "https://h/users/ban" }], children: [] },
          ],
        },
        { id: 20, name: "Orders", requests: [{ id: 200, name: "Create", url: "https://h/orders" }], children: [] },
        { id: 21, name: "Empty", requests: [], children: [] },
      ],
    },
    { id: 2, name: "Blog", folders: [] },
  ],
});

const shown = (rows: TreeRow[]) => rows.map((row) => `${" ".repeat(row.depth)}${row.key}`);

test("rows follow the expansion map: sub-folders before requests in saved order, examples under an expanded request, placeholders for empty items", () => {
  const rows = treeRows(
    tree,
    { "project:1": true, "folder:10": true, "req:101": true, "folder:21": true, "project:2": true },
    false,
  );
  expect(shown(rows)).toEqual([
    "project:1",
    " folder:10",
    "  folder:11",
    "  request:100",
    "  request:101",
    "   example:7",
    " folder:20",
    " folder:21",
    "  empty:21",
    "project:2",
    " nofolders:2",
  ]);
  expect(rows[0]).toMatchObject({ color: "#ff0000", expanded: true });
  expect(rows[3]).toMatchObject({ siblings: 2 });
});

test("a search keeps matching requests (name or URL) with their folders and projects, expanded, and folders matched by name alone show empty", () => {
  const filtered = filterWorkspaceTree(tree, "USERS");
  const rows = treeRows(filtered, {}, true);
  expect(shown(rows)).toEqual(["project:1", " folder:10", "  folder:11", "   request:110", "  request:101"]);
  // Spaces count as typed; a blank text filters nothing.
  expect(shown(treeRows(filterWorkspaceTree(tree, "find u"), {}, true))).toEqual([
    "project:1",
    " folder:10",
    "  request:101",
  ]);
  expect(filterWorkspaceTree(tree, "  ")).toBe(tree);
  expect(shown(treeRows(filterWorkspaceTree(tree, "orders"), {}, true))).toEqual([
    "project:1",
    " folder:20",
    "  request:200",
  ]);
  expect(shown(treeRows(filterWorkspaceTree(tree, "blog"), {}, true))).toEqual(["project:2", " nofolders:2"]);
  expect(filterWorkspaceTree(tree, "nothing here").projects).toEqual([]);
});

test("drop keys read back as the targets they name; malformed keys name nothing", () => {
  for (const target of [
    { kind: "project", projectId: 3 },
    { kind: "folder", folderId: 4 },
    { kind: "request", requestId: 5, folderId: 6 },
  ] as const) {
    expect(parseTreeDropKey(treeDropKey(target))).toEqual(target);
  }
  for (const bad of ["", "request:5", "folder:", "folder:x", "example:3", "project:0", null])
    expect(parseTreeDropKey(bad)).toBeNull();
});

test("menus list their entries in order, paste only when something is copied", () => {
  const keys = (type: Parameters<typeof treeMenuEntries>[0], paste: boolean) =>
    treeMenuEntries(type, paste).map((e) => e.key);
  expect(keys("workspace", true)).toEqual(["new-project", "import-collection", "new-folder", "new-request", "paste"]);
  expect(keys("project", false)).toEqual(["new-folder", "new-request", "export-project", "rename", "delete"]);
  expect(keys("folder", true)).toEqual([
    "new-folder",
    "new-request",
    "new-example",
    "copy",
    "paste",
    "rename",
    "delete",
  ]);
  expect(keys("request", true)).toEqual(["new-example", "copy", "rename", "duplicate", "delete"]);
  expect(keys("example", true)).toEqual(["rename", "duplicate", "delete"]);
  const del = treeMenuEntries("example", false).at(-1);
  expect(del).toMatchObject({ label: "Delete", danger: true });
  expect(treeMenuEntries("request", false).find((e) => e.key === "rename")?.shortcut).toBe("F2");
  expect(treeMenuEntries("workspace", false).find((e) => e.key === "new-request")?.shortcut).toMatch(/^(Ctrl|⌘)\+N$/);
});

test("the duplicate dialog proposes the request's name with (copy); a request that is gone gives Request (copy)", () => {
  expect(namePromptConfig({ kind: "duplicate-request", folderId: 10, requestId: 100 }, tree)?.initialValue).toBe(
    "List (copy)",
  );
  expect(namePromptConfig({ kind: "duplicate-request", folderId: 10, requestId: 999 }, tree)?.initialValue).toBe(
    "Request (copy)",
  );
  expect(namePromptConfig({ kind: "project" }, tree)).toMatchObject({
    title: "New project",
    initialValue: "New Project",
    submitLabel: "Create project",
  });
  expect(namePromptConfig(null, tree)).toBeNull();
});

test.each([
  ["Shop", "Shop-export.json"],
  ["../../etc/passwd", "....etcpasswd-export.json"],
  ["a\\b\u0000c\nd", "abcd-export.json"],
  ["", "project-export.json"],
  [null, "project-export.json"],
])("the export of project %j proposes %j", (name, file) => {
  expect(projectExportFileName(name)).toBe(file);
});

describe("the arrow keys over the rows", () => {
  // project:1, folder:10, folder:11, request:100, request:101, example:7, folder:20, folder:21, empty:21, project:2, nofolders:2
  const rows = treeRows(
    tree,
    { "project:1": true, "folder:10": true, "req:101": true, "folder:21": true, "project:2": true },
    false,
  );
  const at = (key: string) => rows.findIndex((row) => row.key === key);

  test.each([
    ["ArrowDown", "project:1", { focus: "folder:10" }],
    ["ArrowDown", "folder:21", { focus: "project:2" }], // over the "empty folder" text
    ["ArrowDown", "project:2", null], // the last stop
    ["ArrowUp", "folder:10", { focus: "project:1" }],
    ["ArrowUp", "project:1", null],
    ["Home", "request:101", { focus: "project:1" }],
    ["End", "project:1", { focus: "project:2" }], // not the placeholder after it
    ["ArrowRight", "folder:11", { toggle: "folder:11" }], // closed: opens
    ["ArrowRight", "folder:10", { focus: "folder:11" }], // open: steps in
    ["ArrowRight", "folder:21", null], // open but empty
    ["ArrowRight", "request:101", { focus: "example:7" }],
    ["ArrowRight", "request:100", null], // no examples: nothing to open
    ["ArrowRight", "example:7", null],
    ["ArrowLeft", "folder:10", { toggle: "folder:10" }], // open: closes
    ["ArrowLeft", "request:101", { toggle: "req:101" }],
    ["ArrowLeft", "example:7", { focus: "request:101" }], // to its parent
    ["ArrowLeft", "request:100", { focus: "folder:10" }],
    ["ArrowLeft", "folder:20", { focus: "project:1" }],
    ["ArrowLeft", "project:2", { toggle: "project:2" }],
    ["Enter", "folder:10", null], // not a navigation key
  ])("%s on %s", (key, from, expected) => {
    const outcome = treeKeyOutcome(rows, at(from), key);
    if (expected === null) expect(outcome).toBeNull();
    else if ("focus" in expected) expect(outcome).toEqual({ kind: "focus", index: at(expected.focus) });
    else expect(outcome).toEqual({ kind: "toggle", key: expected.toggle });
  });

  test("on a closed project at the top, Left goes nowhere and Right opens it", () => {
    const closed = treeRows(tree, {}, false);
    expect(treeKeyOutcome(closed, 0, "ArrowLeft")).toBeNull();
    expect(treeKeyOutcome(closed, 0, "ArrowRight")).toEqual({ kind: "toggle", key: "project:1" });
  });
});
