import { QueryClient } from "@tanstack/react-query";
import { normalizeWorkspaceTree, workspaceTreeKey, type WorkspaceTree } from "../service";
import * as WorkspaceCache from "./workspaceCache";

// Project 1 holds root folder 10 (requests 3, 5, 7 with orders 0, 1, 2; sub-folder 11 holding
// request 8 with one example) and root folder 20.
function cachedTree(id: number | string = 1): { client: QueryClient; tree: () => WorkspaceTree } {
  const client = new QueryClient();
  const tree = normalizeWorkspaceTree({
    id,
    projects: [
      {
        id: 1,
        environments: [{ id: 1, name: "base", value: "x" }],
        folders: [
          {
            id: 10,
            requests: [
              { id: 5, order: 1 },
              {
                id: 3,
                order: 0,
                auth_type: "bearer",
                auth: { token: "t" },
                auth_send: "header",
                body: '{\n  // c\n  "a": 1\n}',
              },
              { id: 7, order: 2 },
            ],
            children: [{ id: 11, requests: [{ id: 8, examples: [{ id: 80, name: "e" }] }] }],
          },
          { id: 20 },
        ],
      },
    ],
  });
  client.setQueryData(workspaceTreeKey(1), tree);
  return { client, tree: () => client.getQueryData<WorkspaceTree>(workspaceTreeKey(1))! };
}

const requestIds = (tree: WorkspaceTree, folderIndex = 0) =>
  tree.projects[0]!.folders[folderIndex]!.requests.map((r) => r.id);

test("an edit of a workspace not cached, or cached under another id, changes nothing", () => {
  const other = cachedTree(2);
  const before = other.tree();
  WorkspaceCache.removeFolder(other.client, 1, 10);
  expect(other.tree()).toBe(before);
  expect(WorkspaceCache.reorderFolderRequests(other.client, 1, 10, [7])).toBeNull();
  const empty = new QueryClient();
  WorkspaceCache.upsertRequest(empty, 1, 10, { id: 1 });
  expect(empty.getQueryData(workspaceTreeKey(1))).toBeUndefined();
});

test("the cached tree is never changed in place", () => {
  const { client, tree } = cachedTree();
  const before = tree();
  const copy = structuredClone(before);
  WorkspaceCache.upsertRequest(client, "1", "10", { id: 9, order: 0 });
  expect(before).toEqual(copy);
  expect(tree()).not.toBe(before);
});

describe("requests", () => {
  test.each([
    ["order 2 id 6 stands before id 7", { id: 6, order: 2 }, [3, 5, 6, 7]],
    ["no order stands with order 0", { id: 1 }, [1, 3, 5, 7]],
    ["same id as digits replaces, merged", { id: "5", order: 9, name: "n" }, [3, 7, 5]],
  ])("upsertRequest: %s", (_name, record, ids) => {
    const { client, tree } = cachedTree();
    WorkspaceCache.upsertRequest(client, 1, 10, record);
    expect(requestIds(tree())).toEqual(ids);
  });

  test("removeRequest and moveRequest", () => {
    const { client, tree } = cachedTree();
    WorkspaceCache.removeRequest(client, 1, 10, "5");
    expect(requestIds(tree())).toEqual([3, 7]);
    WorkspaceCache.moveRequest(client, 1, 8, 20);
    expect(requestIds(tree(), 1)).toEqual([8]);
    expect(tree().projects[0]!.folders[0]!.children[0]!.requests).toEqual([]);
  });

  test("reorderFolderRequests renumbers, skips unknown ids, answers the previous order; calling it back restores", () => {
    const { client, tree } = cachedTree();
    const first = tree();
    expect(WorkspaceCache.reorderFolderRequests(client, 1, 10, [7, 99, 3, 7])).toEqual([3, 5, 7]);
    expect(tree().projects[0]!.folders[0]!.requests.map((r) => [r.id, r.order])).toEqual([
      [7, 0],
      [3, 1],
      [5, 2],
    ]);
    expect(WorkspaceCache.reorderFolderRequests(client, 1, 10, [3, 5, 7])).toEqual([7, 3, 5]);
    expect(tree()).toEqual(first);
  });

  test.each([
    ["a noauth kind clears auth", { auth_type: " NoAuth " }, { auth_type: null, auth: null, auth_send: null }],
    [
      "no auth_type and an empty auth keep the bearer token",
      { auth: {} },
      { auth_type: "bearer", auth: { token: "t" }, auth_send: "header" },
    ],
    ["an equivalent body keeps the comments", { body: '{"a":1}' }, { body: '{\n  // c\n  "a": 1\n}' }],
    ["a changed body wins", { body: '{"a":2}' }, { body: '{"a":2}' }],
  ])("mergeRequestUpdate: %s", (_name, record, expected) => {
    const { client, tree } = cachedTree();
    WorkspaceCache.mergeRequestUpdate(client, 1, 3, record);
    expect(tree().projects[0]!.folders[0]!.requests.find((r) => r.id === 3)).toMatchObject(expected);
  });

  test("mergeRequestUpdate moves first when the record names another folder", () => {
    const { client, tree } = cachedTree();
    WorkspaceCache.mergeRequestUpdate(client, 1, 3, { folder_id: "20", name: "moved" });
    expect(requestIds(tree())).toEqual([5, 7]);
    expect(tree().projects[0]!.folders[1]!.requests).toMatchObject([
      { id: 3, name: "moved", folder_id: 20, auth_type: "bearer" },
    ]);
  });
});

test("a created project is added once, whichever of its answer and its echo comes first", () => {
  const { client, tree } = cachedTree();
  WorkspaceCache.addProject(client, 1, { id: "40", name: "New", color: "#123456" });
  WorkspaceCache.addProject(client, 1, { id: 40, name: "New", folders: [{ id: 41, name: "late" }] });
  expect(tree().projects.filter((p) => p.id === 40)).toMatchObject([{ id: 40, name: "New", folders: [] }]);
});

describe("folders", () => {
  test("upserts add at the end or merge; removal takes the subtree", () => {
    const { client, tree } = cachedTree();
    WorkspaceCache.upsertRootFolder(client, 1, 1, { id: "30", name: "new" });
    expect(tree().projects[0]!.folders.map((f) => f.id)).toEqual([10, 20, 30]);
    WorkspaceCache.upsertChildFolder(client, 1, 10, { id: 11, name: "renamed" });
    expect(tree().projects[0]!.folders[0]!.children[0]).toMatchObject({ id: 11, name: "renamed", requests: [] });
    WorkspaceCache.removeFolder(client, 1, 10);
    expect(tree().projects[0]!.folders.map((f) => f.id)).toEqual([20, 30]);
  });

  test("moveFolder carries the subtree; an unknown destination leaves it detached", () => {
    const { client, tree } = cachedTree();
    WorkspaceCache.moveFolder(client, 1, 11, { kind: "folder", parentFolderId: 20 });
    expect(tree().projects[0]!.folders[1]!.children[0]!.requests.map((r) => r.id)).toEqual([8]);
    WorkspaceCache.moveFolder(client, 1, 11, { kind: "project", projectId: 1 });
    expect(tree().projects[0]!.folders.map((f) => f.id)).toEqual([10, 20, 11]);
    WorkspaceCache.moveFolder(client, 1, 11, { kind: "folder", parentFolderId: 404 });
    expect(JSON.stringify(tree())).not.toContain('"id":11');
  });

  test.each([
    ["to the project root", { folderId: 11, parentId: null, name: "top" }, true, [10, 20, 11]],
    ["already there", { folderId: 11, parentId: 10 }, false, [10, 20]],
    ["the event does not say", { folderId: 11 }, false, [10, 20]],
  ])("applyFolderPlacement: %s", (_name, placement, moved, roots) => {
    const { client, tree } = cachedTree();
    expect(WorkspaceCache.applyFolderPlacement(client, 1, placement)).toBe(moved);
    expect(tree().projects[0]!.folders.map((f) => f.id)).toEqual(roots);
  });
});

describe("examples and variables", () => {
  const examplesOf8 = (tree: WorkspaceTree) => tree.projects[0]!.folders[0]!.children[0]!.requests[0]!.examples;

  test("upsert merges by id, remove, and a move onto a request holding the same id keeps both", () => {
    const { client, tree } = cachedTree();
    WorkspaceCache.upsertExample(client, 1, 8, { id: "80", name: "renamed", method: "GET", url: "" });
    WorkspaceCache.upsertExample(client, 1, 8, { id: 81, name: "second" });
    expect(examplesOf8(tree()).map((e) => [e.id, e.name])).toEqual([
      [80, "renamed"],
      [81, "second"],
    ]);
    WorkspaceCache.removeExample(client, 1, 8, 81);
    WorkspaceCache.upsertExample(client, 1, 3, { id: 80, name: "twin" });
    WorkspaceCache.moveExample(client, 1, 80, 8, 3);
    expect(examplesOf8(tree())).toEqual([]);
    expect(tree().projects[0]!.folders[0]!.requests[0]!.examples.map((e) => e.id)).toEqual([80, 80]);
  });

  test("updateProjectEnvironments and setWorkspaceList", () => {
    const { client, tree } = cachedTree();
    WorkspaceCache.updateProjectEnvironments(client, 1, "1", (list) => [...list, { id: 2, name: "k", value: "v" }]);
    expect(tree().projects[0]!.environments.map((e) => e.id)).toEqual([1, 2]);
    WorkspaceCache.setWorkspaceList(client, (list) => ({ workspaces: list?.workspaces ?? [], invited_workspaces: [] }));
    expect(client.getQueryData(["workspaces"])).toEqual({ workspaces: [], invited_workspaces: [] });
  });
});

test("an edit elsewhere never changes a stored URL that keeps an escaped brace", () => {
  const { client, tree } = cachedTree();
  WorkspaceCache.upsertRequest(client, 1, 20, { id: 40, url: "https://h/a\\\\{b}" });
  const url = () => tree().projects[0]!.folders[1]!.requests[0]!.url;
  expect(url()).toBe("https://h/a\\{b}");
  WorkspaceCache.renameFolderInTree(client, 1, 10, "x");
  WorkspaceCache.upsertRequest(client, 1, 10, { id: 41 });
  WorkspaceCache.reorderFolderRequests(client, 1, 20, [40]);
  WorkspaceCache.mergeRequestUpdate(client, 1, 40, { name: "renamed" });
  expect(url()).toBe("https://h/a\\{b}");
});
