import { QueryClient } from "@tanstack/react-query";
import type { KeyValueRow } from "../../request";
import { exampleKey, normalizeWorkspaceTree, type WorkspaceTree } from "../../service";
import { findRequestInTree } from "../../tree";
import { createTabStore, restoreProjectTabs, type OpenTab } from "../store";
import { registerTabRefreshHelpers } from "./refreshHelpers";
import { syncTabsFromWorkspace } from "./syncTabsFromWorkspace";
import { tabPatchFor } from "./tabPatch";

const example = { id: 50, name: "Ok", status: 200, response: '{"ok":true}' };
const treeWith = (request: Record<string, unknown>, folderId = 10) =>
  normalizeWorkspaceTree({
    id: 1,
    projects: [
      {
        id: 1,
        folders: [
          { id: 10, requests: folderId === 10 ? [request] : [] },
          { id: 20, requests: folderId === 20 ? [request] : [] },
        ],
      },
    ],
  });
const saved = { id: 1, name: "List", method: "GET", url: "http://api/users", examples: [example] };
const before = treeWith(saved);

/** Tabs restored from the tree, as after a restart: request 1 and its example 50. */
function openTabs(tree: WorkspaceTree) {
  const store = createTabStore();
  const restored = restoreProjectTabs(tree, {
    tabs: [
      { id: "r", title: "", requestId: 1 },
      { id: "e", title: "", requestId: 1, exampleId: 50 },
    ],
    activeTabId: "r",
  });
  store.getState().replaceTabs(restored.tabs, restored.activeTabId);
  return store;
}
const tabOf = (store: ReturnType<typeof createTabStore>, id: string) =>
  store.getState().tabs.find((t) => t.id === id) as OpenTab;

test("a clean tab takes the renamed request with a new revision; a dirty one keeps its edits, only the title follows", () => {
  const renamed = treeWith({ ...saved, name: "List all", url: "http://api/users?all=1" });
  const found = findRequestInTree(renamed, 1)!;
  const clean = tabOf(openTabs(before), "r");
  const change = tabPatchFor(clean, found.request, found.folderId, { fromSocket: true });
  expect(change).toMatchObject({
    title: "List all",
    isDirty: false,
    requestRevision: 1,
    request: { url: "http://api/users?all=1", params: [{ key: "all", value: "1" }] },
  });
  expect(change?.baselineRequest).toEqual(change?.request);

  const dirty = { ...clean, request: { ...clean.request!, url: "http://mine" }, isDirty: true };
  expect(tabPatchFor(dirty, found.request, found.folderId)).toEqual({ title: "List all" });
  // Nothing changed: no change at all.
  expect(tabPatchFor(clean, findRequestInTree(before, 1)!.request, 10)).toBeNull();
});

test("a move changes the folder; changed examples reach the tab; an example tab takes its new stored response as baseline", () => {
  const moved = treeWith({ ...saved, examples: [{ ...example, response: '{"ok":false}' }] }, 20);
  const found = findRequestInTree(moved, 1)!;
  const store = openTabs(before);
  const change = tabPatchFor(tabOf(store, "e"), found.request, found.folderId, { updateResponseBaseline: true });
  expect(change?.folderId).toBe(20);
  expect(change?.sourceExamples?.[0]?.response).toBe('{"ok":false}');
  expect(change?.baselineExampleResponse).toContain("false");
  // The same without asking for the baseline keeps it.
  expect(tabPatchFor(tabOf(store, "e"), found.request, found.folderId)).not.toHaveProperty("baselineExampleResponse");
});

test("an example tab merges the cached detail under the tree's example", () => {
  const store = openTabs(before);
  const client = new QueryClient();
  client.setQueryData(exampleKey(1, 50), { id: 50, name: "Ok", body: '{"from":"detail"}', body_type: "json" });
  syncTabsFromWorkspace(before, {}, client, store);
  expect(tabOf(store, "e").request?.body).toContain("detail");
});

test("deleted items close their tabs, unsaved edits or not: a request tab waits, hidden, for its example tab", () => {
  const store = openTabs(before);
  store.getState().updateTabRequest("r", { url: "http://unsaved" });
  const client = new QueryClient();
  const withoutExample = treeWith({ ...saved, examples: [] });
  syncTabsFromWorkspace(withoutExample, {}, client, store);
  expect(store.getState().tabs.map((t) => t.id)).toEqual(["r"]);
  expect(tabOf(store, "r").request?.url).toBe("http://unsaved");

  const store2 = openTabs(before);
  syncTabsFromWorkspace(treeWith({ ...saved, id: 2 }), {}, client, store2);
  expect(store2.getState().tabs).toEqual([]);
});

test("the filter limits the sync; a draft replaced from the channel drops the tab's input histories and carries file paths", () => {
  const dropped: string[] = [];
  const carried: Array<[KeyValueRow[], KeyValueRow[]]> = [];
  registerTabRefreshHelpers({
    dropHistories: (prefix) => dropped.push(prefix),
    carryFilePaths: (previous, next) => (carried.push([previous, next]), next),
  });
  try {
    const form = {
      ...saved,
      body_type: "multipart",
      body: JSON.stringify([{ key: "file", value: "a.txt", type: "file" }]),
    };
    const store = openTabs(treeWith(form));
    const renamed = treeWith({ ...form, name: "Upload" });
    const client = new QueryClient();
    syncTabsFromWorkspace(renamed, { requestIds: [2] }, client, store);
    expect(tabOf(store, "r").title).toBe("List");
    syncTabsFromWorkspace(renamed, { requestIds: [1], fromSocket: true }, client, store);
    expect(tabOf(store, "r").title).toBe("Upload");
    // The example tab's draft is the example's own: unchanged, its histories stay.
    expect(dropped).toEqual(["tab:r:"]);
    expect(carried[0]?.[0].map((row) => row.key)).toEqual(["file"]);
  } finally {
    registerTabRefreshHelpers({ dropHistories: () => undefined, carryFilePaths: (_p, next) => next });
  }
});

test("a tab whose request's folder went to another project goes with it, its draft kept", () => {
  const twoProjects = normalizeWorkspaceTree({
    id: 1,
    projects: [
      { id: 1, folders: [{ id: 10 }] },
      { id: 2, folders: [{ id: 20, requests: [saved] }] },
    ],
  });
  const store = openTabs(before);
  store.getState().updateTabRequest("r", { url: "http://mine" });
  syncTabsFromWorkspace(twoProjects, {}, new QueryClient(), store);
  expect(tabOf(store, "r")).toMatchObject({
    folderId: 20,
    projectId: 2,
    isDirty: true,
    request: { url: "http://mine" },
  });
  expect(tabOf(store, "e")).toMatchObject({ folderId: 20, projectId: 2 });
});
