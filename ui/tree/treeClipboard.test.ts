import { normalizeWorkspaceTree } from "../service";
import {
  PASTE_REQUEST_NEEDS_FOLDER,
  clipboardItemForFolder,
  clipboardItemForRequest,
  getClipboardItem,
  hasClipboardItem,
  pasteClipboardItem,
  setClipboardItem,
  subscribeClipboard,
  type PasteOperations,
  type PasteTarget,
} from "./index";

// Project 1: folder 10 (request 100) > 11 (sub-folder). Project 2: folder 30.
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
          requests: [{ id: 100, name: "List" }],
          children: [{ id: 11, name: "Admin", requests: [], children: [] }],
        },
      ],
    },
    { id: 2, name: "Blog", folders: [{ id: 30, name: "Posts", requests: [], children: [] }] },
  ],
});

/** Records every call; each create or duplicate answers a fresh id (or nothing when told, or fails). */
function recorder(options: { noIdFor?: string; failing?: string } = {}) {
  const calls: Array<[string, unknown]> = [];
  let next = 900;
  const answer = (name: string, args: unknown) => {
    calls.push([name, args]);
    if (options.failing === name) return Promise.reject(new Error("A folder moves only within its workspace."));
    return Promise.resolve(options.noIdFor === name ? { message: "ok" } : { id: next++ });
  };
  const operations: PasteOperations = {
    duplicateRequest: (a) => answer("duplicateRequest", a),
    createProject: (a) => answer("createProject", a),
    duplicateFolder: (a) => answer("duplicateFolder", a),
    duplicateChildFolder: (a) => answer("duplicateChildFolder", a),
    updateFolder: (a) => answer("updateFolder", a),
    updateChild: (a) => answer("updateChild", a),
    deleteProject: (a) => answer("deleteProject", a),
    deleteFolder: (a) => answer("deleteFolder", a),
    deleteChild: (a) => answer("deleteChild", a),
    accentColor: () => "#123456",
  };
  return { calls, operations };
}

test("the clipboard keeps its item, tells its listeners, and a removed listener hears nothing", () => {
  const heard: number[] = [];
  const stop = subscribeClipboard(() => heard.push(1));
  const item = clipboardItemForRequest(tree, 100);
  setClipboardItem(item);
  stop();
  setClipboardItem(clipboardItemForFolder(tree, 11));
  expect(heard).toEqual([1]);
  expect(hasClipboardItem()).toBe(true);
  expect(getClipboardItem()).toEqual({ kind: "folder", folderId: 11, parent: { kind: "folder", folderId: 10 } });
  expect(item).toEqual({ kind: "request", sourceFolderId: 10, requestId: 100 });
  expect(clipboardItemForRequest(tree, 999)).toBeNull();
  expect(clipboardItemForFolder(tree, 999)).toBeNull();
});

const requestItem = { kind: "request", sourceFolderId: 10, requestId: 100 } as const;
const rootFolder = { kind: "folder", folderId: 10, parent: { kind: "project", projectId: 1 } } as const;
const subFolder = { kind: "folder", folderId: 11, parent: { kind: "folder", folderId: 10 } } as const;

test.each<[string, Parameters<typeof pasteClipboardItem>[0], PasteTarget, Array<[string, unknown]>]>([
  [
    "a request into a folder",
    requestItem,
    { kind: "folder", folderId: 30 },
    [["duplicateRequest", { folderId: 10, requestId: 100, folder_id: 30 }]],
  ],
  [
    "a root folder into a folder of its project",
    rootFolder,
    { kind: "folder", folderId: 11 },
    [["duplicateFolder", { projectId: 1, folderId: 10, parent_id: 11 }]],
  ],
  [
    "a root folder onto its own project",
    rootFolder,
    { kind: "project", projectId: 1 },
    [["duplicateFolder", { projectId: 1, folderId: 10, parent_id: null }]],
  ],
  [
    "a sub-folder into a folder of another project: duplicated, then the copy moved there",
    subFolder,
    { kind: "folder", folderId: 30 },
    [
      ["duplicateChildFolder", { folderId: 10, childId: 11, parent_id: 30 }],
      ["updateChild", { folderId: 10, childId: 900, body: { parent_id: 30, project_id: 2 } }],
    ],
  ],
  [
    "a root folder onto another project: the copy moved to its root",
    rootFolder,
    { kind: "project", projectId: 2 },
    [
      ["duplicateFolder", { projectId: 1, folderId: 10, parent_id: null }],
      ["updateFolder", { projectId: 1, folderId: 900, body: { parent_id: null, project_id: 2 } }],
    ],
  ],
  [
    "a folder onto the workspace: a project named after it, the copy moved to its root",
    subFolder,
    { kind: "workspace" },
    [
      ["createProject", { name: "Admin", color: "#123456" }],
      ["duplicateChildFolder", { folderId: 10, childId: 11, parent_id: null }],
      ["updateChild", { folderId: 10, childId: 901, body: { parent_id: null, project_id: 900 } }],
    ],
  ],
])("pasting %s", async (_name, item, target, expected) => {
  const { calls, operations } = recorder();
  await pasteClipboardItem(item, target, tree, operations);
  expect(calls).toEqual(expected);
});

test("a folder that has gone since it was copied makes a project named Pasted folder", async () => {
  const { calls, operations } = recorder();
  await pasteClipboardItem(
    { kind: "folder", folderId: 77, parent: { kind: "project", projectId: 1 } },
    { kind: "workspace" },
    tree,
    operations,
  );
  expect(calls[0]).toEqual(["createProject", { name: "Pasted folder", color: "#123456" }]);
});

test.each<[string, Parameters<typeof pasteClipboardItem>[0], PasteTarget, string, string]>([
  ["a request onto a project", requestItem, { kind: "project", projectId: 1 }, "", PASTE_REQUEST_NEEDS_FOLDER],
  ["a request onto the workspace", requestItem, { kind: "workspace" }, "", PASTE_REQUEST_NEEDS_FOLDER],
  [
    "a folder whose duplicate answer names no id",
    rootFolder,
    { kind: "project", projectId: 2 },
    "duplicateFolder",
    "Could not read created folder id",
  ],
  [
    "a folder whose new project answer names no id",
    rootFolder,
    { kind: "workspace" },
    "createProject",
    "Could not read created project id",
  ],
  [
    "a request whose duplicate answer names no id",
    requestItem,
    { kind: "folder", folderId: 30 },
    "duplicateRequest",
    "Could not read created request id",
  ],
])("pasting %s fails with its message and goes no further", async (_name, item, target, noIdFor, message) => {
  const { calls, operations } = recorder({ noIdFor });
  await expect(pasteClipboardItem(item, target, tree, operations)).rejects.toThrow(message);
  expect(calls.length).toBeLessThanOrEqual(1);
});

// A folder copied in another workspace duplicates there, and the move here is refused.
test.each<[string, Parameters<typeof pasteClipboardItem>[0], PasteTarget, string, Array<[string, unknown]>]>([
  [
    "onto the workspace, the move refused: the copy and the new project are deleted",
    rootFolder,
    { kind: "workspace" },
    "updateFolder",
    [
      ["createProject", { name: "Users", color: "#123456" }],
      ["duplicateFolder", { projectId: 1, folderId: 10, parent_id: null }],
      ["updateFolder", { projectId: 1, folderId: 901, body: { parent_id: null, project_id: 900 } }],
      ["deleteFolder", { projectId: 1, folderId: 901 }],
      ["deleteProject", 900],
    ],
  ],
  [
    "onto the workspace, the duplicate refused: the new project is deleted",
    subFolder,
    { kind: "workspace" },
    "duplicateChildFolder",
    [
      ["createProject", { name: "Admin", color: "#123456" }],
      ["duplicateChildFolder", { folderId: 10, childId: 11, parent_id: null }],
      ["deleteProject", 900],
    ],
  ],
  [
    "into another project's folder, the move refused: the copy is deleted",
    subFolder,
    { kind: "folder", folderId: 30 },
    "updateChild",
    [
      ["duplicateChildFolder", { folderId: 10, childId: 11, parent_id: 30 }],
      ["updateChild", { folderId: 10, childId: 900, body: { parent_id: 30, project_id: 2 } }],
      ["deleteChild", { folderId: 10, childId: 900 }],
    ],
  ],
])("a folder paste that fails half way leaves nothing behind: %s", async (_name, item, target, failing, expected) => {
  const { calls, operations } = recorder({ failing });
  await expect(pasteClipboardItem(item, target, tree, operations)).rejects.toThrow(
    "A folder moves only within its workspace.",
  );
  expect(calls).toEqual(expected);
});
