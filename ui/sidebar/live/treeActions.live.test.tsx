// Every tree action against the local service, through the workspace data, the tab controller
// and the tree actions as the workspace window joins them: after each, the cached tree shows
// what the service holds.
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { MemoryRouter } from "react-router";
import { ThemeProvider, browserStorage, writeKey } from "../../foundation";
import {
  MemberSession,
  createExample,
  createFolder,
  createProject,
  createRequest,
  createWorkspace,
  getWorkspace,
  workspaceTreeKey,
  type Folder,
  type WorkspaceTree,
} from "../../service";
import { signInMember, startLocalService, type LocalService } from "../../test-support/live/localService";
import { useWorkspaceData } from "../../sync";
import { TabStore, useTabController } from "../../tabs";
import { setClipboardItem } from "../../tree";
import { useTreeActions } from "../index";

let service: LocalService;
let workspaceId: number;
const ids = { project: 0, other: 0, folder: 0, child: 0, target: 0, request: 0, second: 0, example: 0 };
const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
const payload = (name: string) => ({
  name,
  method: "GET",
  url: `http://api.test/${name}`,
  params: "[]",
  body_type: "none",
  body: "",
  headers: "[]",
  auth_type: "none",
  auth: "",
  auth_send: "",
});
const id = (record: unknown) => Number((record as { id: number }).id);

function shape(tree: WorkspaceTree | null | undefined): unknown {
  const folder = (f: Folder): unknown => ({
    id: Number(f.id),
    name: f.name,
    requests: f.requests.map((r) => ({
      id: Number(r.id),
      name: r.name,
      examples: r.examples.map((e) => ({ id: Number(e.id), name: e.name })),
    })),
    children: f.children.map(folder),
  });
  return tree?.projects.map((p) => ({ id: Number(p.id), name: p.name, folders: p.folders.map(folder) }));
}
const cached = () => client.getQueryData<WorkspaceTree>(workspaceTreeKey(workspaceId));
/** The cache and the service agree (after any refetch the action started has landed). */
const agree = async () => {
  const truth = shape(await getWorkspace(workspaceId));
  await waitFor(() => expect(shape(cached())).toEqual(truth), { timeout: 10_000 });
};

function useWindow() {
  const data = useWorkspaceData();
  const tabs = useTabController({
    activeId: data.activeId,
    workspace: data.workspace,
    queryClient: data.queryClient,
    useExampleDetail: data.useExampleDetail,
  });
  const actions = useTreeActions({ ...data, ...tabs, restoreResponseState: () => {} });
  return { data, tabs, actions };
}

let view: ReturnType<typeof renderHook<ReturnType<typeof useWindow>, unknown>>;
const actions = () => view.result.current.actions;

beforeAll(async () => {
  service = await startLocalService();
  await signInMember(service, "09351230026");
  writeKey(browserStorage(), MemberSession.key, JSON.stringify({ signedIn: true }));
  workspaceId = id(await createWorkspace({ name: "Tree" }));
  ids.project = id(await createProject(workspaceId, { name: "Shop", color: "#000" }));
  ids.other = id(await createProject(workspaceId, { name: "Blog", color: "#111" }));
  ids.folder = id(await createFolder(ids.project, { name: "Users" }));
  ids.target = id(await createFolder(ids.other, { name: "Posts" }));
  ids.request = id(await createRequest(ids.folder, payload("list")));
  ids.second = id(await createRequest(ids.folder, payload("find")));
  ids.example = id(
    await createExample(ids.request, { name: "Ok", method: "GET", url: "", response: "{}", status: 200 }),
  );
  const wrapper = ({ children }: { children: ReactNode }) => (
    <QueryClientProvider client={client}>
      <MemoryRouter initialEntries={[`/?workspace=${workspaceId}`]}>
        <ThemeProvider>{children}</ThemeProvider>
      </MemoryRouter>
    </QueryClientProvider>
  );
  mount = async () => {
    view = renderHook(useWindow, { wrapper });
    await waitFor(() => expect(view.result.current.data.workspace).not.toBeNull(), { timeout: 20_000 });
  };
}, 60_000);

// The window is mounted for each test (the testing library unmounts it after each).
let mount: () => Promise<void>;
beforeEach(async () => mount(), 30_000);

afterAll(async () => {
  TabStore.getState().reset();
  await service?.stop();
});

test("create, rename and move: the cache shows the service's tree after each", async () => {
  // From the folder's menu with nothing selected: its project's tabs load after the pending tab opened.
  await act(() => actions().handleAddRequest(ids.folder));
  const created = TabStore.getState().tabs.find((t) => t.title === "Users");
  expect(created?.requestId).toBeGreaterThan(0);
  expect(view.result.current.tabs.activeTab?.id).toBe(created?.id);
  await agree();

  await act(() => actions().handleRenameProject(ids.project, "Store"));
  await act(() => actions().handleRenameFolder(ids.folder, "People"));
  await act(() => actions().handleRenameRequest(ids.folder, ids.request, "list all"));
  await act(() => actions().handleRenameExample(ids.request, ids.example, "Fine"));
  await agree();

  await act(() =>
    actions().handleMoveTreeItem(
      { kind: "request", requestId: ids.second, folderId: ids.folder },
      { kind: "folder", folderId: ids.target },
    ),
  );
  await act(() =>
    actions().handleMoveTreeItem(
      { kind: "example", exampleId: ids.example, requestId: ids.request, folderId: ids.folder },
      { kind: "request", requestId: ids.second, folderId: ids.target },
    ),
  );
  await act(() =>
    actions().handleMoveTreeItem({ kind: "folder", folderId: ids.target }, { kind: "folder", folderId: ids.folder }),
  );
  await agree();
  await act(() =>
    actions().handleMoveTreeItem({ kind: "folder", folderId: ids.target }, { kind: "project", projectId: ids.other }),
  );
  await agree();
}, 60_000);

test("a move the service refuses is shown where the service keeps it", async () => {
  await service.control("POST", "/faults", { operation: "updateRequest", count: 1, status: 422, message: "Refused." });
  await act(() =>
    actions().handleMoveTreeItem(
      { kind: "request", requestId: ids.request, folderId: ids.folder },
      { kind: "folder", folderId: ids.target },
    ),
  );
  await agree();
  const folder = cached()!.projects.find((p) => Number(p.id) === ids.project)!.folders[0]!;
  expect(folder.requests.map((r) => Number(r.id))).toContain(ids.request);
}, 30_000);

test("copy and paste a folder onto another project and onto the workspace, a request into a folder", async () => {
  setClipboardItem(null);
  const project = (projectId: number) => cached()!.projects.find((p) => Number(p.id) === projectId);
  const settle = (check: () => void) => waitFor(check, { timeout: 10_000 });
  act(() => actions().handleTreeAction("copy", { type: "folder", folderId: ids.folder }));
  act(() => actions().handleTreeAction("paste", { type: "project", projectId: ids.other }));
  await settle(() =>
    expect(project(ids.other)!.folders.map((f) => f.name)).toEqual(["Posts", expect.stringMatching(/^People/)]),
  );
  await agree();

  // With nothing selected and no tab open, a paste on the workspace makes a project of the folder.
  act(() => TabStore.getState().reset());
  act(() => actions().handleTreeAction("paste", { type: "workspace" }));
  await settle(() => expect(cached()!.projects.map((p) => p.name)).toEqual(["Store", "Blog", "People"]));
  await agree();

  act(() => actions().handleTreeAction("copy", { type: "request", requestId: ids.request, folderId: ids.folder }));
  act(() => actions().handleTreeAction("paste", { type: "folder", folderId: ids.target }));
  await settle(() =>
    expect(project(ids.other)!.folders[0]!.requests.map((r) => r.name)).toContainEqual(
      expect.stringMatching(/^list all/),
    ),
  );
  await agree();
}, 60_000);

test("deletes: an example, a request, a folder and a project", async () => {
  const example = cached()!
    .projects.flatMap((p) => p.folders)
    .flatMap((f) => f.requests)
    .find((r) => r.examples.length > 0)!;
  await act(() =>
    actions().handleDeleteExample({
      folderId: 0,
      requestId: Number(example.id),
      exampleId: Number(example.examples[0]!.id),
    }),
  );
  await act(() => actions().handleDeleteRequest(ids.folder, ids.request));
  await agree();
  await act(() => actions().handleDeleteFolder(ids.target, { kind: "project", projectId: ids.other }));
  await act(() => actions().handleDeleteProject(ids.project));
  await agree();
  expect(cached()!.projects.some((p) => Number(p.id) === ids.project)).toBe(false);
}, 60_000);
