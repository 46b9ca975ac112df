import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import {
  ApiError,
  apiErrorText,
  MemberSession,
  createProject,
  createWorkspace,
  fetchWorkspaces,
  getWorkspace,
  listMyInvitations,
  listWorkspaceInvitations,
  sendLoginCode,
  useAppVersions,
  useApplyReferral,
  useMyInvitations,
  useWorkspaceInvitations,
  useWorkspaceTree,
  useWorkspaces,
  verifyLoginCode,
  workspaceTreeKey,
  myInvitationsKey,
  workspaceInvitationsKey,
  workspacesQueryKey,
  type Folder,
  type MyInvitation,
  type WorkspaceList,
  type WorkspaceTree,
} from "../../service";
import {
  useAnswerInvitation,
  useCreateChild,
  useCreateFolder,
  useCreateProject,
  useCreateRequest,
  useCreateWorkspace,
  useDeleteChild,
  useDeleteProject,
  useDeleteWorkspace,
  useExportProject,
  useImportCollection,
  useInviteMember,
  useRenameWorkspace,
  useUpdateChild,
  useUpdateFolder,
  useUpdateProject,
} from "../mutations";
import { signInMember, startLocalService, type LocalService } from "../../test-support/live/localService";
import { runMutation } from "../../test-support/live/runMutation";

const FIRST = "09351240001";
const SECOND = "09351240002";
const RELEASES = [
  {
    version: "2.4.0",
    status: "required",
    description: "Fixes",
    linux_url: "https://downloads.example/quvo-2.4.0.AppImage",
  },
  { version: "2.3.1", status: "optional" },
];

let service: LocalService;
let workspaceId: number;
let client: QueryClient;
const wrapper = ({ children }: { children: ReactNode }) => (
  <QueryClientProvider client={client}>{children}</QueryClientProvider>
);

type Named = { name: string; folders?: Named[]; children?: Named[]; requests?: Named[] };
// Where every folder and request sits, by name: what two trees must agree on.
const folderShape = (f: Folder): Named => ({
  name: f.name,
  children: f.children.map(folderShape),
  requests: f.requests.map((r) => ({ name: String(r.name) })),
});
const treeShape = (tree: WorkspaceTree | null | undefined) =>
  tree?.projects.map((p) => ({ id: p.id, name: p.name, folders: p.folders.map(folderShape) }));
const serviceTree = async () => (await getWorkspace(workspaceId))!;
const projectOf = async (projectId: number) => (await serviceTree()).projects.find((p) => Number(p.id) === projectId);
const cached = () => client.getQueryData<WorkspaceTree>(workspaceTreeKey(workspaceId));
const expectCacheMatchesService = async () => expect(treeShape(cached())).toEqual(treeShape(await serviceTree()));
const idOf = (record: unknown) => Number((record as { id: number }).id);

const mutate = <V, R>(use: () => { mutateAsync: (variables: V) => Promise<R> }, variables: V) =>
  runMutation(client, use, variables);

async function newProject(name: string): Promise<number> {
  return idOf(await createProject(workspaceId, { name, color: "#123456" }));
}

beforeAll(async () => {
  service = await startLocalService({ releases: RELEASES });
  await signInMember(service, FIRST);
  localStorage.setItem(MemberSession.key, "{}");
  workspaceId = idOf(await createWorkspace({ name: "Endpoints" }));
}, 60_000);

beforeEach(async () => {
  client = new QueryClient({ defaultOptions: { queries: { gcTime: Infinity } } });
  client.setQueryData(workspaceTreeKey(workspaceId), await serviceTree());
});

afterAll(async () => {
  await service?.stop();
});

test("sub-folders are created, renamed, moved and deleted as the service then holds them", async () => {
  const projectId = await newProject("Folders");
  client.setQueryData(workspaceTreeKey(workspaceId), await serviceTree());
  const root = idOf(await mutate(() => useCreateFolder(workspaceId), { projectId, name: "Root" }));
  const other = idOf(await mutate(() => useCreateFolder(workspaceId), { projectId, name: "Other" }));
  const sub = idOf(await mutate(() => useCreateChild(workspaceId), { folderId: root, name: "Sub" }));
  const deep = idOf(await mutate(() => useCreateChild(workspaceId), { folderId: sub, name: "Deep" }));
  await mutate(() => useCreateRequest(workspaceId), {
    folderId: deep,
    payload: { name: "R", method: "GET", url: "https://h/" },
  });
  await expectCacheMatchesService();

  // Renames and moves change the cache through the workspace channel; here the service's tree tells.
  await mutate(() => useUpdateChild(), { folderId: root, childId: sub, body: { name: "Sub2" } });
  await mutate(() => useUpdateChild(), { folderId: root, childId: sub, body: { parent_id: other } });
  await mutate(() => useUpdateFolder(), { projectId, folderId: other, body: { name: "Other2" } });
  const leaf = (name: string, children: Named[] = [], requests: Named[] = []): Named => ({ name, children, requests });
  expect((await projectOf(projectId))?.folders.map(folderShape)).toEqual([
    leaf("Root"),
    leaf("Other2", [leaf("Sub2", [leaf("Deep", [], [{ name: "R" }])])]),
  ]);

  client.setQueryData(workspaceTreeKey(workspaceId), await serviceTree());
  await mutate(() => useDeleteChild(workspaceId), { folderId: other, childId: sub });
  await expectCacheMatchesService();
  expect((await projectOf(projectId))?.folders.map(folderShape)).toEqual([leaf("Root"), leaf("Other2")]);

  // A sub-folder is reached only through its own parent.
  const stray = await mutate(() => useUpdateChild(), { folderId: root, childId: other, body: { name: "X" } }).catch(
    (e: unknown) => e,
  );
  expect(stray).toBeInstanceOf(ApiError);
  expect((stray as ApiError).httpStatus).toBe(404);
}, 60_000);

test("a project is created, renamed and deleted", async () => {
  const projectId = idOf(await mutate(() => useCreateProject(workspaceId), { name: "Draft", color: "#ff0000" }));
  expect((await projectOf(projectId))?.name).toBe("Draft");
  await mutate(() => useUpdateProject(workspaceId), { projectId, name: "Final" });
  expect((await projectOf(projectId))?.name).toBe("Final");
  await mutate(() => useDeleteProject(workspaceId), projectId);
  expect(await projectOf(projectId)).toBeUndefined();
}, 60_000);

test("workspace create, rename and delete leave the cached list as the service then gives it", async () => {
  const { result } = renderHook(
    () => ({
      list: useWorkspaces(),
      create: useCreateWorkspace(),
      rename: useRenameWorkspace(),
      remove: useDeleteWorkspace(),
    }),
    { wrapper },
  );
  await waitFor(() => expect(result.current.list.isSuccess).toBe(true));
  const cachedList = () => client.getQueryData<WorkspaceList>(workspacesQueryKey);
  const listedNames = () => cachedList()?.workspaces.map((w) => w.name);
  const expectListMatchesService = async () => {
    const fresh = await fetchWorkspaces();
    await waitFor(() => expect(cachedList()).toEqual(fresh));
  };

  let created!: number;
  await act(async () => {
    created = idOf(await result.current.create.mutateAsync({ name: "Second" }));
  });
  await expectListMatchesService();
  expect(listedNames()).toContain("Second");

  await act(async () => void (await result.current.rename.mutateAsync({ id: created, name: "Renamed" })));
  await expectListMatchesService();
  expect(listedNames()).toContain("Renamed");
  expect(listedNames()).not.toContain("Second");

  await act(async () => void (await result.current.remove.mutateAsync(created)));
  await expectListMatchesService();
  expect(cachedList()?.workspaces.map((w) => Number(w.id))).not.toContain(created);
}, 60_000);

const COLLECTION = {
  info: { name: "Imported", schema: "https://schema.getpostman.com/json/collection/v2.1.0/collection.json" },
  item: [
    {
      name: "Outer",
      item: [
        { name: "Inner", item: [{ name: "Ping", request: { method: "GET", url: "https://api.example/ping" } }] },
        {
          name: "Create",
          request: { method: "POST", url: "https://api.example/items", body: { mode: "raw", raw: '{"a":1}' } },
        },
      ],
    },
  ],
};

test("an imported collection lands in the cached tree as the service holds it, and exports back with the same nesting", async () => {
  const { result } = renderHook(
    () => ({
      tree: useWorkspaceTree(workspaceId),
      importing: useImportCollection(workspaceId),
      exporting: useExportProject(workspaceId),
    }),
    { wrapper },
  );
  await waitFor(() => expect(result.current.tree.isSuccess).toBe(true));

  let imported!: { project: { id: number }; folders: number; requests: number };
  await act(async () => {
    imported = (await result.current.importing.mutateAsync(JSON.stringify(COLLECTION))) as typeof imported;
  });
  expect(imported).toMatchObject({ folders: 2, requests: 2 });
  const fresh = await serviceTree();
  await waitFor(() => expect(treeShape(cached())).toEqual(treeShape(fresh)));
  const projectId = idOf(imported.project);
  const project = fresh.projects.find((p) => Number(p.id) === projectId)!;
  expect(project.name).toBe("Imported");
  expect(project.folders.map(folderShape)).toEqual([
    {
      name: "Outer",
      children: [{ name: "Inner", children: [], requests: [{ name: "Ping" }] }],
      requests: [{ name: "Create" }],
    },
  ]);

  let exported!: { info: { name: string; schema: string }; item: unknown[] };
  await act(async () => {
    exported = (await result.current.exporting.mutateAsync(projectId)) as typeof exported;
  });
  expect(exported.info).toMatchObject(COLLECTION.info);
  type Item = { name: string; item?: Item[]; request?: { method: string } };
  const names = (items: Item[]): unknown =>
    items.map((i) => (i.item ? { name: i.name, item: names(i.item) } : { name: i.name, method: i.request?.method }));
  expect(names(exported.item as Item[])).toEqual([
    {
      name: "Outer",
      item: [
        { name: "Inner", item: [{ name: "Ping", method: "GET" }] },
        { name: "Create", method: "POST" },
      ],
    },
  ]);

  const refused = await mutate(
    () => useImportCollection(workspaceId),
    JSON.stringify({ info: { name: "No items" } }),
  ).catch((e: unknown) => e);
  expect(refused).toBeInstanceOf(ApiError);
  expect([(refused as ApiError).httpStatus, apiErrorText(refused)]).toEqual([422, "The collection has no item list."]);
}, 60_000);

test("the app versions come as the service's release list", async () => {
  const { result } = renderHook(() => useAppVersions(), { wrapper });
  await waitFor(() => expect(result.current.isSuccess).toBe(true));
  expect(result.current.data).toEqual([
    {
      version: "2.4.0",
      status: "required",
      description: "Fixes",
      windows_url: "",
      mac_url: "",
      linux_url: RELEASES[0]!.linux_url,
    },
    { version: "2.3.1", status: "optional", description: "", windows_url: "", mac_url: "", linux_url: "" },
  ]);
});

test("a referral code is applied once", async () => {
  const answer = await mutate(() => useApplyReferral(), { mobile: FIRST, referral_code: " FRIEND1 " });
  expect(answer).toEqual({ referral_code: "FRIEND1" });
  const again = await mutate(() => useApplyReferral(), { mobile: FIRST, referral_code: "FRIEND2" }).catch(
    (e: unknown) => e,
  );
  expect((again as ApiError).httpStatus).toBe(422);
  expect((again as ApiError).envelope.errors).toHaveProperty("referral_code");
});

// Last: it signs the second member in, and every later call is theirs.
test("an invited member lists the invitation, accepts it, and then finds the workspace in their list", async () => {
  const cachedInvitations = () => client.getQueryData(workspaceInvitationsKey(workspaceId));
  const inviting = renderHook(
    () => ({ list: useWorkspaceInvitations(workspaceId), invite: useInviteMember(workspaceId) }),
    { wrapper },
  );
  await waitFor(() => expect(inviting.result.current.list.isSuccess).toBe(true));
  await act(async () => void (await inviting.result.current.invite.mutateAsync({ mobile: SECOND })));
  const sent = await listWorkspaceInvitations(workspaceId);
  await waitFor(() => expect(cachedInvitations()).toEqual(sent));
  expect(cachedInvitations()).toEqual([expect.objectContaining({ status: "pending" })]);
  inviting.unmount();

  expect((await sendLoginCode(SECOND)).status).toBe(true);
  const { code } = await service.control("GET", `/codes/${SECOND}`);
  expect((await verifyLoginCode(SECOND, String(code))).status).toBe(true);

  client = new QueryClient({ defaultOptions: { queries: { gcTime: Infinity } } });
  const { result } = renderHook(
    () => ({ mine: useMyInvitations(), workspaces: useWorkspaces(), answer: useAnswerInvitation() }),
    { wrapper },
  );
  await waitFor(() => expect(result.current.mine.isSuccess && result.current.workspaces.isSuccess).toBe(true));
  expect(client.getQueryData<MyInvitation[]>(myInvitationsKey)).toEqual([
    expect.objectContaining({ workspace: "Endpoints", status: "pending" }),
  ]);
  expect(client.getQueryData<WorkspaceList>(workspacesQueryKey)?.invited_workspaces).toEqual([]);

  await act(
    async () =>
      void (await result.current.answer.mutateAsync({
        invitationId: client.getQueryData<MyInvitation[]>(myInvitationsKey)![0]!.id,
        status: "accepted",
      })),
  );
  const [mine, workspaces] = [await listMyInvitations(), await fetchWorkspaces()];
  await waitFor(() => expect(client.getQueryData<MyInvitation[]>(myInvitationsKey)).toEqual(mine));
  await waitFor(() => expect(client.getQueryData<WorkspaceList>(workspacesQueryKey)).toEqual(workspaces));
  expect(client.getQueryData<MyInvitation[]>(myInvitationsKey)).toEqual([
    expect.objectContaining({ status: "accepted" }),
  ]);
  expect(
    client.getQueryData<WorkspaceList>(workspacesQueryKey)?.invited_workspaces.map((w) => [Number(w.id), w.name]),
  ).toEqual([[workspaceId, "Endpoints"]]);
  // Now a member, they read the workspace's tree too.
  expect((await getWorkspace(workspaceId))?.projects.map((p) => p.name)).toContain("Imported");
}, 60_000);
