import { normalizeWorkspaceTree } from "../service";
import {
  canDropOn,
  deleteDialogMessage,
  deleteDialogTitle,
  deleteIntentForNode,
  deleteIntentForSelection,
  expansionKeysFor,
  findFolderInTree,
  findFolderParent,
  findProjectIdOfFolder,
  findRequestInTree,
  idsUnderFolder,
  idsUnderProject,
  isFolderDescendant,
  isReorderDrop,
  parsePositiveId,
  treeItemKey,
  type DragItem,
  type DropTarget,
} from "./index";

// Project 1: folder 10 > 11 > 12, folder 20. Project 2: folder 30. Ids partly as digit strings,
// as the service may send them.
const tree = normalizeWorkspaceTree({
  id: 5,
  name: "W",
  projects: [
    {
      id: 1,
      name: "Shop",
      folders: [
        {
          id: 10,
          name: "Users",
          requests: [{ id: 100, name: "List", examples: [{ id: 1000, name: "Ok" }] }],
          children: [
            {
              id: "11",
              name: "Admin",
              requests: [{ id: 110, name: "Ban" }],
              children: [{ id: 12, name: "Deep", requests: [{ id: 120, name: "Purge" }], children: [] }],
            },
          ],
        },
        {
          id: 20,
          name: "Orders",
          requests: [
            { id: 200, name: "Create" },
            { id: 201, name: "Cancel" },
          ],
          children: [],
        },
      ],
    },
    {
      id: "2",
      name: "Other",
      folders: [{ id: 30, name: "Misc", requests: [{ id: 300, name: "Ping" }], children: [] }],
    },
  ],
});

test("lookups find items at any depth with ids as numbers; an unknown folder finds nothing", () => {
  expect(findRequestInTree(tree, "120")).toMatchObject({ request: { name: "Purge" }, folderId: 12 });
  expect(findFolderInTree(tree, 11)?.name).toBe("Admin");
  expect(findFolderParent(tree, 10)).toEqual({ kind: "project", projectId: 1 });
  expect(findFolderParent(tree, "12")).toEqual({ kind: "folder", folderId: 11 });
  expect(findProjectIdOfFolder(tree, 30)).toBe(2);
  for (const missing of [999, "abc", null]) {
    expect(findFolderInTree(tree, missing as never)).toBeNull();
    expect(findFolderParent(tree, missing as never)).toBeNull();
    expect(findProjectIdOfFolder(tree, missing as never)).toBeNull();
  }
  expect(idsUnderProject(tree, 999)).toEqual({ requestIds: new Set(), folderIds: new Set() });
  expect(expansionKeysFor(tree, 999, 5)).toEqual({ "req:5": true });
});

test("ids under a folder and a project, and the keys that reveal a sub-sub-folder", () => {
  const admin = findFolderInTree(tree, 11);
  expect(admin && idsUnderFolder(admin)).toEqual({ requestIds: new Set([110, 120]), folderIds: new Set([11, 12]) });
  expect(idsUnderProject(tree, 1)).toEqual({
    requestIds: new Set([100, 110, 120, 200, 201]),
    folderIds: new Set([10, 11, 12, 20]),
  });
  expect(expansionKeysFor(tree, 12)).toEqual({
    "project:1": true,
    "folder:10": true,
    "folder:11": true,
    "folder:12": true,
  });
  expect(isFolderDescendant(tree, 10, 12)).toBe(true);
  expect(isFolderDescendant(tree, 12, 10)).toBe(false);
  expect(isFolderDescendant(tree, 999, 999)).toBe(false);
});

test.each<[string, DragItem, DropTarget, boolean]>([
  ["folder onto a project", { kind: "folder", folderId: 11 }, { kind: "project", projectId: 2 }, true],
  ["folder onto itself", { kind: "folder", folderId: 10 }, { kind: "folder", folderId: 10 }, false],
  ["folder onto its sub-sub-folder", { kind: "folder", folderId: 10 }, { kind: "folder", folderId: 12 }, false],
  ["folder onto another folder", { kind: "folder", folderId: 11 }, { kind: "folder", folderId: 20 }, true],
  [
    "folder onto a request row below it",
    { kind: "folder", folderId: 10 },
    { kind: "request", requestId: 120, folderId: 12 },
    false,
  ],
  [
    "folder onto a request row in its parent",
    { kind: "folder", folderId: 11 },
    { kind: "request", requestId: 100, folderId: 10 },
    true,
  ],
  [
    "request onto its own folder",
    { kind: "request", requestId: 200, folderId: 20 },
    { kind: "folder", folderId: 20 },
    false,
  ],
  [
    "request onto another folder",
    { kind: "request", requestId: 200, folderId: 20 },
    { kind: "folder", folderId: 10 },
    true,
  ],
  [
    "request onto a request",
    { kind: "request", requestId: 200, folderId: 20 },
    { kind: "request", requestId: 201, folderId: 20 },
    false,
  ],
  [
    "request onto a project",
    { kind: "request", requestId: 200, folderId: 20 },
    { kind: "project", projectId: 1 },
    false,
  ],
  [
    "example onto its own request",
    { kind: "example", exampleId: 1000, requestId: 100, folderId: 10 },
    { kind: "request", requestId: 100, folderId: 10 },
    false,
  ],
  [
    "example onto another request",
    { kind: "example", exampleId: 1000, requestId: 100, folderId: 10 },
    { kind: "request", requestId: 200, folderId: 20 },
    true,
  ],
  [
    "example onto a folder",
    { kind: "example", exampleId: 1000, requestId: 100, folderId: 10 },
    { kind: "folder", folderId: 20 },
    false,
  ],
])("drop: %s", (_, dragged, target, allowed) => {
  expect(canDropOn(tree, dragged, target)).toBe(allowed);
});

test("a reorder is a request dropped on another request of its own folder", () => {
  const dragged: DragItem = { kind: "request", requestId: 200, folderId: 20 };
  expect(isReorderDrop(dragged, { kind: "request", requestId: 201, folderId: "20" as never })).toBe(true);
  expect(isReorderDrop(dragged, { kind: "request", requestId: 200, folderId: 20 })).toBe(false);
  expect(isReorderDrop(dragged, { kind: "request", requestId: 100, folderId: 10 })).toBe(false);
  expect(isReorderDrop({ kind: "folder", folderId: 20 }, { kind: "request", requestId: 201, folderId: 20 })).toBe(
    false,
  );
});

test.each<[unknown, number | null]>([
  [" 42 ", 42],
  ["4.2", null],
  ["-3", null],
  ["0", null],
  ["", null],
  [7.9, 7],
  [0.5, null],
  [-1, null],
  [Infinity, null],
  [NaN, null],
  [null, null],
  [{}, null],
])("parsePositiveId(%j) = %j", (value, id) => {
  expect(parsePositiveId(value)).toBe(id);
});

test("delete intents name the item's current place and name; dialog texts by kind", () => {
  // The selection remembers folder 10; the request now lies in folder 12.
  const request = deleteIntentForSelection(tree, { kind: "request", requestId: 120, folderId: 10 });
  expect(request).toEqual({ kind: "request", folderId: 12, requestId: 120, name: "Purge" });
  expect(deleteDialogMessage(request)).toBe('Delete request "Purge"?');
  const folder = deleteIntentForNode(tree, { type: "folder", folderId: 11 });
  expect(folder).toEqual({ kind: "folder", folderId: 11, parent: { kind: "folder", folderId: 10 }, name: "Admin" });
  const project = deleteIntentForNode(tree, { type: "project", projectId: 2 });
  expect([deleteDialogTitle(project), deleteDialogMessage(project)]).toEqual([
    "Delete project",
    'Delete project "Other" and its contents?',
  ]);
  const example = deleteIntentForSelection(tree, { kind: "example", exampleId: 1000, requestId: 100, folderId: 99 });
  expect(example).toEqual({ kind: "example", folderId: 10, requestId: 100, exampleId: 1000, name: "Ok" });
  expect(deleteDialogTitle(example)).toBe("Delete example");
  expect(deleteIntentForSelection(tree, { kind: "example", exampleId: 5, requestId: 100, folderId: 10 })).toBeNull();
  expect(deleteIntentForNode(tree, { type: "workspace" })).toBeNull();
  expect([deleteDialogTitle(null), deleteDialogMessage(null)]).toEqual(["Delete", null]);
  expect(treeItemKey({ kind: "example", exampleId: 1000, requestId: 100, folderId: 10 })).toBe("example:1000");
  expect(treeItemKey(null)).toBeNull();
});
