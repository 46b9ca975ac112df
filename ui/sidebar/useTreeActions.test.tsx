import { QueryClient } from "@tanstack/react-query";
import { act, renderHook } from "@testing-library/react";
import { useState } from "react";
import { normalizeWorkspaceTree, workspaceTreeKey, type WorkspaceTree } from "../service";
import { TabStore, type OpenTab } from "../tabs";
import { setClipboardItem, type ExpansionKey, type TreeSelection } from "../tree";
import { toast } from "../foundation";
import { TREE_RENAME_EVENT, useTreeActions, type TreeActionsInput } from "./index";

vi.mock("../foundation", async (original) => {
  const actual = await original<typeof import("../foundation")>();
  return { ...actual, toast: Object.assign(vi.fn(), { success: vi.fn(), error: vi.fn() }), saveJsonFile: vi.fn() };
});

const WS = 5;
// Project 1: folder 10 (requests 100 with example 1000, 101) > sub-folder 11 (request 110); folder 20. Project 2: folder 30.
const seed = () =>
  normalizeWorkspaceTree({
    id: WS,
    name: "W",
    projects: [
      {
        id: 1,
        name: "Shop",
        folders: [
          {
            id: 10,
            name: "Users",
            requests: [
              { id: 100, name: "List", examples: [{ id: 1000, name: "Ok" }] },
              { id: 101, name: "Find" },
            ],
            children: [{ id: 11, name: "Admin", requests: [{ id: 110, name: "Ban" }], children: [] }],
          },
          { id: 20, name: "Orders", requests: [], children: [] },
        ],
      },
      { id: 2, name: "Blog", folders: [{ id: 30, name: "Posts", requests: [], children: [] }] },
    ],
  });

type Mutation = { mutateAsync: ReturnType<typeof vi.fn>; isPending: boolean };
const mutation = (answer: unknown = {}): Mutation => ({ mutateAsync: vi.fn(async () => answer), isPending: false });

const tab = (id: string, fields: Partial<OpenTab>): OpenTab => ({ id, title: id, isDirty: false, ...fields });

function setup(options: { selection?: TreeSelection; tabs?: OpenTab[]; active?: string | null } = {}) {
  const client = new QueryClient();
  client.setQueryData(workspaceTreeKey(WS), seed());
  TabStore.getState().replaceTabs(options.tabs ?? [], options.active ?? null);
  const mutations = Object.fromEntries(
    [
      "createProject",
      "createFolderM",
      "createChildM",
      "createExampleM",
      "createRequestM",
      "updateProject",
      "updateFolderM",
      "updateChildM",
      "updateRequestM",
      "updateExampleM",
      "deleteProject",
      "deleteFolderM",
      "deleteChildM",
      "deleteRequestM",
      "deleteExampleM",
      "duplicateFolderM",
      "duplicateChildFolderM",
      "duplicateRequestM",
      "duplicateExampleM",
      "exportProjectM",
    ].map((name) => [name, mutation()]),
  ) as Record<string, Mutation>;
  const calls = {
    restoreResponseState: vi.fn(),
    onSelectRequest: vi.fn(),
    setImportOpen: vi.fn(),
    setExportDoneOpen: vi.fn(),
    setExportDonePath: vi.fn(),
    setExportDoneProjectName: vi.fn(),
    reorderRequests: vi.fn(),
  };
  const hook = renderHook(() => {
    const [selection, setSelection] = useState<TreeSelection>(options.selection ?? null);
    const [expanded, setExpanded] = useState<Partial<Record<ExpansionKey, boolean>>>({});
    const workspace = client.getQueryData<WorkspaceTree>(workspaceTreeKey(WS)) ?? null;
    const tabs = TabStore((s) => s);
    const actions = useTreeActions({
      activeId: WS,
      workspace,
      queryClient: client,
      selection,
      setSelection,
      setExpanded,
      activeTab: tabs.tabs.find((t) => t.id === tabs.activeTabId),
      replaceTabs: tabs.replaceTabs,
      addTab: tabs.addTab,
      closeTab: tabs.closeTab,
      setTabSaved: tabs.setTabSaved,
      ...calls,
      ...mutations,
    } as unknown as TreeActionsInput);
    return { actions, selection, expanded };
  });
  const tree = () => client.getQueryData<WorkspaceTree>(workspaceTreeKey(WS))!;
  const folderIdsOf = (projectIndex: number) => tree().projects[projectIndex]!.folders.map((f) => Number(f.id));
  return { client, mutations, calls, hook, tree, folderIdsOf };
}

beforeEach(() => {
  vi.mocked(toast.success).mockClear();
  vi.mocked(toast.error).mockClear();
});

test("a request dropped on another folder moves in the cache at once, its tabs and selection follow, and the service is told", async () => {
  const { hook, mutations, tree } = setup({
    selection: { kind: "request", requestId: 101, folderId: 10 },
    tabs: [tab("a", { requestId: 101, folderId: 10 })],
    active: "a",
  });
  await act(() =>
    hook.result.current.actions.handleMoveTreeItem(
      { kind: "request", requestId: 101, folderId: 10 },
      { kind: "folder", folderId: 30 },
    ),
  );
  expect(tree().projects[1]!.folders[0]!.requests.map((r) => Number(r.id))).toEqual([101]);
  expect(mutations.updateRequestM!.mutateAsync).toHaveBeenCalledWith({
    folderId: 10,
    requestId: 101,
    body: { folder_id: 30 },
  });
  expect(TabStore.getState().tabs[0]).toMatchObject({ folderId: 30 });
  expect(TabStore.getState().activeTabId).toBe("a");
  expect(hook.result.current.selection).toEqual({ kind: "request", requestId: 101, folderId: 30 });
  expect(hook.result.current.expanded["folder:30"]).toBe(true);
  expect(toast.success).toHaveBeenCalledWith("Request moved");
});

test.each([
  [
    "a sub-folder onto a project",
    { kind: "project", projectId: 2 } as const,
    "updateChildM",
    { folderId: 10, childId: 11, body: { parent_id: null, project_id: 2 } },
  ],
  [
    "a sub-folder onto a request row of another project's folder",
    { kind: "request", requestId: 100, folderId: 10 } as const,
    "updateChildM",
    { folderId: 10, childId: 11, body: { parent_id: 10, project_id: 1 } },
  ],
])("a folder move: %s", async (_name, target, call, args) => {
  const { hook, mutations } = setup();
  await act(() => hook.result.current.actions.handleMoveTreeItem({ kind: "folder", folderId: 11 }, target));
  expect(mutations[call]!.mutateAsync).toHaveBeenCalledWith(args);
});

test("a move the service refuses shows the error and fetches the tree again", async () => {
  const { hook, mutations, client } = setup();
  mutations.updateFolderM!.mutateAsync.mockRejectedValueOnce(new Error("Folder cannot move there"));
  const refetch = vi.spyOn(client, "invalidateQueries");
  await act(() =>
    hook.result.current.actions.handleMoveTreeItem({ kind: "folder", folderId: 20 }, { kind: "folder", folderId: 30 }),
  );
  expect(toast.error).toHaveBeenCalled();
  expect(refetch).toHaveBeenCalledWith({ queryKey: workspaceTreeKey(WS) });
});

test("an example dropped on another request moves with its tabs", async () => {
  const { hook, mutations, tree } = setup({
    tabs: [tab("e", { requestId: 100, exampleId: 1000, folderId: 10 })],
    active: "e",
  });
  await act(() =>
    hook.result.current.actions.handleMoveTreeItem(
      { kind: "example", exampleId: 1000, requestId: 100, folderId: 10 },
      { kind: "request", requestId: 110, folderId: 11 },
    ),
  );
  expect(tree().projects[0]!.folders[0]!.children[0]!.requests[0]!.examples.map((e) => Number(e.id))).toEqual([1000]);
  expect(mutations.updateExampleM!.mutateAsync).toHaveBeenCalledWith({
    requestId: 100,
    exampleId: 1000,
    body: { request_id: 110 },
  });
  expect(TabStore.getState().tabs[0]).toMatchObject({ requestId: 110, folderId: 11 });
});

test("deleting the folder that holds the active tab's request closes its tabs and activates the last visible tab left", async () => {
  const tabs = [
    tab("keep", { requestId: 200, folderId: 20 }),
    tab("other", { requestId: 300, folderId: 30 }),
    tab("gone", { requestId: 110, folderId: 11 }),
  ];
  const { hook, mutations } = setup({ tabs, active: "gone", selection: { kind: "folder", folderId: 10 } });
  await act(() => hook.result.current.actions.handleDeleteFolder(10, { kind: "project", projectId: 1 }));
  expect(mutations.deleteFolderM!.mutateAsync).toHaveBeenCalledWith({ projectId: 1, folderId: 10 });
  expect(TabStore.getState().tabs.map((t) => t.id)).toEqual(["keep", "other"]);
  expect(TabStore.getState().activeTabId).toBe("other");
  expect(hook.result.current.selection).toEqual({ kind: "request", requestId: 300, folderId: 30 });
});

test("deleting a project removes it from the cache and closes the tabs under it; a failed delete keeps everything", async () => {
  const { hook, mutations, tree } = setup({
    tabs: [tab("a", { requestId: 100, folderId: 10 })],
    active: "a",
    selection: { kind: "project", projectId: 1 },
  });
  mutations.deleteProject!.mutateAsync.mockRejectedValueOnce(new Error("no"));
  await act(() => hook.result.current.actions.handleDeleteProject(1));
  expect(tree().projects).toHaveLength(2);
  expect(TabStore.getState().tabs).toHaveLength(1);
  await act(() => hook.result.current.actions.handleDeleteProject(1));
  expect(tree().projects.map((p) => Number(p.id))).toEqual([2]);
  expect(TabStore.getState().tabs).toEqual([]);
  expect(hook.result.current.selection).toBeNull();
});

// The active tab "gone" lies in project 1; in project 2 "blog" is the last visible tab, before the
// hidden request tab kept for "example".
test.each<
  [string, (actions: ReturnType<typeof setup>["hook"]["result"]["current"]["actions"]) => Promise<unknown>, string]
>([
  [
    "a deleted project's active tab is followed by the last visible tab of another project",
    (a) => a.handleDeleteProject(1),
    "blog",
  ],
  [
    "a deleted folder's active tab is followed by a tab of its own project",
    (a) => a.handleDeleteFolder(10, { kind: "project", projectId: 1 }),
    "orders",
  ],
])("%s", async (_case, remove, active) => {
  const tabs = [
    tab("orders", { requestId: 200, folderId: 20, projectId: 1 }),
    tab("example", { requestId: 301, exampleId: 3010, folderId: 30, projectId: 2 }),
    tab("blog", { requestId: 300, folderId: 30, projectId: 2 }),
    tab("hidden", { requestId: 301, folderId: 30, projectId: 2, isHidden: true }),
    tab("gone", { requestId: 100, folderId: 10, projectId: 1 }),
  ];
  const { hook } = setup({ tabs, active: "gone", selection: { kind: "request", requestId: 100, folderId: 10 } });
  await act(() => remove(hook.result.current.actions));
  expect(TabStore.getState().activeTabId).toBe(active);
  const follows = tabs.find((t) => t.id === active)!;
  expect(hook.result.current.selection).toEqual({
    kind: "request",
    requestId: follows.requestId,
    folderId: follows.folderId,
  });
});

test("renaming a folder or a project shows the new name in the cache; a sub-folder is renamed through its parent", async () => {
  const { hook, mutations, tree } = setup();
  await act(() => hook.result.current.actions.handleRenameFolder(11, "Staff"));
  await act(() => hook.result.current.actions.handleRenameProject(2, "Journal"));
  expect(mutations.updateChildM!.mutateAsync).toHaveBeenCalledWith({
    folderId: 10,
    childId: 11,
    body: { name: "Staff" },
  });
  expect(tree().projects[0]!.folders[0]!.children[0]!.name).toBe("Staff");
  expect(tree().projects[1]!.name).toBe("Journal");
  expect(toast.success).toHaveBeenCalledWith("Folder Updated");
});

test("a new request is named after its folder, opens in a pending tab at once and becomes the created request's tab", async () => {
  const { hook, mutations, calls } = setup();
  let resolve!: (answer: unknown) => void;
  mutations.createRequestM!.mutateAsync.mockImplementationOnce(() => new Promise((done) => (resolve = done)));
  let done!: Promise<void>;
  act(() => void (done = hook.result.current.actions.handleAddRequest(20)));
  const pending = TabStore.getState().tabs[0]!;
  expect(pending.id).toMatch(/^pending-\d+$/);
  expect(pending).toMatchObject({ title: "Orders", folderId: 20, projectId: 1, isDirty: false });
  expect(calls.restoreResponseState).toHaveBeenCalledWith(null);
  expect(mutations.createRequestM!.mutateAsync.mock.calls[0]![0]).toMatchObject({
    folderId: 20,
    payload: { name: "Orders", method: "GET" },
  });
  await act(async () => {
    resolve({ id: 555, name: "Orders" });
    await done;
  });
  expect(TabStore.getState().tabs[0]).toMatchObject({ id: pending.id, requestId: 555 });
});

test("a new request whose answer names an id the tree already held closes its pending tab", async () => {
  const { hook, mutations } = setup();
  mutations.createRequestM!.mutateAsync.mockResolvedValueOnce({ id: 100 });
  await act(() => hook.result.current.actions.handleAddRequest(20));
  expect(TabStore.getState().tabs).toEqual([]);
  expect(toast.error).toHaveBeenCalledWith("Request created but ID could not be read.");
});

test("copy and paste: a project cannot be copied; a pasted request is duplicated into the selected folder and the tree refetched", async () => {
  setClipboardItem(null);
  const { hook, mutations, client } = setup({ selection: { kind: "project", projectId: 1 } });
  expect(hook.result.current.actions.canPasteTree).toBe(false);
  expect(hook.result.current.actions.handlePasteSelection()).toBe(false);
  act(() => void hook.result.current.actions.handleCopySelection());
  expect(toast.error).toHaveBeenCalledWith("Projects cannot be copied. Copy a folder or request instead.");
  act(() => hook.result.current.actions.handleTreeAction("copy", { type: "request", requestId: 101, folderId: 10 }));
  expect(hook.result.current.actions.canPasteTree).toBe(true);
  mutations.duplicateRequestM!.mutateAsync.mockResolvedValueOnce({ id: 777 });
  const refetch = vi.spyOn(client, "invalidateQueries");
  await act(async () => {
    hook.result.current.actions.handleTreeAction("paste", { type: "folder", folderId: 30 });
    await Promise.resolve();
  });
  expect(mutations.duplicateRequestM!.mutateAsync).toHaveBeenCalledWith({
    folderId: 10,
    requestId: 101,
    body: { folder_id: 30 },
  });
  expect(refetch).toHaveBeenCalledWith({ queryKey: workspaceTreeKey(WS) });
  expect(toast.success).toHaveBeenCalledWith("Pasted");
});

test("a paste that fails half way takes back the copy, shows the error and refetches the tree", async () => {
  const { hook, mutations, client } = setup();
  setClipboardItem({ kind: "folder", folderId: 11, parent: { kind: "folder", folderId: 10 } });
  mutations.duplicateChildFolderM!.mutateAsync.mockResolvedValueOnce({ id: 900 });
  mutations.updateChildM!.mutateAsync.mockRejectedValueOnce(new Error("Move refused"));
  const refetch = vi.spyOn(client, "invalidateQueries");
  await act(async () => {
    hook.result.current.actions.handleTreeAction("paste", { type: "project", projectId: 2 });
    await new Promise((done) => setTimeout(done, 0));
  });
  expect(mutations.deleteChildM!.mutateAsync).toHaveBeenCalledWith({ folderId: 10, childId: 900 });
  expect(refetch).toHaveBeenCalledWith({ queryKey: workspaceTreeKey(WS) });
  expect(toast.error).toHaveBeenCalledWith("Move refused");
  expect(toast.success).not.toHaveBeenCalledWith("Pasted");
});

test("menu actions open their dialogs, or say what is missing", () => {
  const { hook, calls } = setup();
  const act1 = (
    action: Parameters<typeof hook.result.current.actions.handleTreeAction>[0],
    node: Parameters<typeof hook.result.current.actions.handleTreeAction>[1],
  ) => act(() => hook.result.current.actions.handleTreeAction(action, node));
  act1("new-folder", { type: "workspace" });
  expect(hook.result.current.actions.namePromptTarget).toEqual({ kind: "folder", projectId: 1 });
  act1("new-folder", { type: "folder", folderId: 10 });
  expect(hook.result.current.actions.namePromptConfig?.title).toBe("New sub-folder");
  act1("new-request", { type: "project", projectId: 2 });
  act1("new-example", { type: "folder", folderId: 20 });
  expect(toast.error).toHaveBeenCalledWith("Add a request in this folder first.");
  act1("new-example", { type: "request", requestId: 101, folderId: 10 });
  expect(calls.onSelectRequest).toHaveBeenCalledWith({ requestId: 101, folderId: 10 });
  expect(hook.result.current.actions.namePromptTarget).toMatchObject({
    kind: "example",
    requestId: 101,
    folderId: 10,
    payload: { method: "GET" },
  });
  act1("duplicate", { type: "example", exampleId: 1000, requestId: 100, folderId: 10 });
  expect(hook.result.current.actions.namePromptTarget).toEqual({
    kind: "duplicate-example",
    requestId: 100,
    exampleId: 1000,
    initialValue: "Ok (copy)",
  });
  act1("delete", { type: "folder", folderId: 11 });
  expect(hook.result.current.actions.treeDeleteIntent).toEqual({
    kind: "folder",
    folderId: 11,
    parent: { kind: "folder", folderId: 10 },
    name: "Admin",
  });
  act1("import-collection", { type: "workspace" });
  expect(calls.setImportOpen).toHaveBeenCalledWith(true);
  const heard: unknown[] = [];
  const listen = (event: Event) => heard.push((event as CustomEvent).detail);
  window.addEventListener(TREE_RENAME_EVENT, listen);
  act1("rename", { type: "request", requestId: 101, folderId: 10 });
  window.removeEventListener(TREE_RENAME_EVENT, listen);
  expect(heard).toEqual([{ key: "request:101" }]);
});

test("a project export saves the answer under a safe name and opens the exported-file dialog; a cancelled save shows nothing", async () => {
  const { saveJsonFile } = await import("../foundation");
  const { hook, mutations, calls, client } = setup();
  client.setQueryData(workspaceTreeKey(WS), { ...seed(), projects: [{ ...seed().projects[0]!, name: "a/b" }] });
  hook.rerender();
  mutations.exportProjectM!.mutateAsync.mockResolvedValue({ info: { name: "doc" } });
  vi.mocked(saveJsonFile)
    .mockResolvedValueOnce({ status: "cancelled" })
    .mockResolvedValueOnce({ status: "saved", path: "/tmp/ab-export.json" });
  const run = () =>
    act(async () => {
      hook.result.current.actions.handleTreeAction("export-project", { type: "project", projectId: 1 });
      await new Promise((done) => setTimeout(done, 0));
    });
  await run();
  expect(vi.mocked(saveJsonFile)).toHaveBeenLastCalledWith("ab-export.json", { info: { name: "doc" } });
  expect(calls.setExportDoneOpen).not.toHaveBeenCalled();
  await run();
  expect(calls.setExportDonePath).toHaveBeenCalledWith("/tmp/ab-export.json");
  expect(calls.setExportDoneProjectName).toHaveBeenCalledWith("a/b");
  expect(calls.setExportDoneOpen).toHaveBeenCalledWith(true);
  expect(toast.success).toHaveBeenCalledWith("Project exported");
});
