import { QueryClient } from "@tanstack/react-query";
import {
  ServiceApiClient,
  apiErrorText,
  createProject,
  getWorkspace,
  workspaceTreeKey,
  type Folder,
  type WorkspaceTree,
} from "../../service";
import {
  INVALID_REQUEST_ID,
  useCreateExample,
  useCreateFolder,
  useCreateProject,
  useCreateRequest,
  useDeleteExample,
  useDeleteFolder,
  useDuplicateRequest,
  useUpdateExample,
  useUpdateRequest,
} from "../mutations";
import { applyWorkspaceEvent } from "../workspaceEvents";
import { signInMember, startLocalService, type LocalService } from "../../test-support/live/localService";
import { runMutation } from "../../test-support/live/runMutation";

let service: LocalService;
let workspaceId: number;
let projectId: number;
const client = new QueryClient();

// What the cached tree and the service's tree must agree on: where every folder, request and
// example sits, with names.
function shape(tree: WorkspaceTree | null | undefined): unknown {
  const folder = (f: Folder): unknown => ({
    id: f.id,
    name: f.name,
    requests: f.requests.map((r) => ({
      id: r.id,
      name: r.name,
      examples: r.examples.map((e) => ({ id: e.id, name: e.name })),
    })),
    children: f.children.map(folder),
  });
  return tree?.projects.map((p) => ({ id: p.id, folders: p.folders.map(folder) }));
}

const cached = () => client.getQueryData<WorkspaceTree>(workspaceTreeKey(workspaceId));
const expectCacheMatchesService = async () => expect(shape(cached())).toEqual(shape(await getWorkspace(workspaceId)));
const mutate = <V, R>(use: () => { mutateAsync: (variables: V) => Promise<R> }, variables: V) =>
  runMutation(client, use, variables);

beforeAll(async () => {
  service = await startLocalService();
  await signInMember(service, "09351230000");
  const created = (await ServiceApiClient.post("/workspaces", { name: "Live" })).data as { data: { id: number } };
  workspaceId = Number(created.data.id);
  const project = (await createProject(workspaceId, { name: "P", color: "#000" })) as { id: number };
  projectId = Number(project.id);
  client.setQueryData(workspaceTreeKey(workspaceId), await getWorkspace(workspaceId));
}, 60_000);

afterAll(async () => {
  await service?.stop();
});

test("every mutation's cache effect leaves the cached tree as the service then returns it", async () => {
  const folder = (await mutate(() => useCreateFolder(workspaceId), { projectId, name: "Root" })) as { id: number };
  const other = (await mutate(() => useCreateFolder(String(workspaceId)), { projectId, name: "Other" })) as {
    id: number;
  };
  await expectCacheMatchesService();

  const payload = {
    name: "R",
    method: "GET",
    url: "https://h/{{base}}",
    params: "[]",
    body_type: "none",
    body: "",
    headers: "[]",
    auth_type: "none",
    auth: "",
    auth_send: "",
  };
  const request = (await mutate(() => useCreateRequest(workspaceId), { folderId: folder.id, payload })) as {
    id: number;
  };
  await expectCacheMatchesService();

  const example = (await mutate(() => useCreateExample(workspaceId), {
    requestId: request.id,
    payload: { name: "E", method: "GET", url: "u" },
  })) as { id: number };
  await expectCacheMatchesService();

  await mutate(() => useUpdateExample(workspaceId), {
    requestId: request.id,
    exampleId: example.id,
    body: { name: "E2" },
  });
  await expectCacheMatchesService();

  await mutate(() => useUpdateRequest(workspaceId), {
    folderId: folder.id,
    requestId: String(request.id),
    body: { ...payload, name: "R2" },
  });
  await expectCacheMatchesService();

  await mutate(() => useUpdateRequest(workspaceId), {
    folderId: folder.id,
    requestId: request.id,
    body: { folder_id: other.id },
  });
  await expectCacheMatchesService();

  await mutate(() => useDuplicateRequest(workspaceId), {
    folderId: other.id,
    requestId: request.id,
    body: { folder_id: folder.id },
  });
  await expectCacheMatchesService();

  await mutate(() => useDeleteExample(workspaceId), { requestId: request.id, exampleId: example.id });
  await expectCacheMatchesService();

  await mutate(() => useDeleteFolder(workspaceId), { projectId, folderId: other.id });
  await expectCacheMatchesService();

  const project = await mutate(() => useCreateProject(workspaceId), { name: "Second", color: "#123456" });
  await expectCacheMatchesService();
  // Its echo on the channel, arriving after the answer, adds nothing.
  applyWorkspaceEvent(client, workspaceId, "project.created", { project });
  await expectCacheMatchesService();
}, 60_000);

test.each([[0], [-3], [2.5], ["abc"], [null]])(
  "a request id of %j fails at once with the guard text and sends nothing",
  async (requestId) => {
    const before = ((await service.control("GET", "/journal")).entries as unknown[]).length;
    const error = await mutate(() => useUpdateRequest(workspaceId), { folderId: 1, requestId, body: {} }).catch(
      (e: unknown) => e,
    );
    expect(apiErrorText(error)).toBe(INVALID_REQUEST_ID);
    expect(((await service.control("GET", "/journal")).entries as unknown[]).length).toBe(before);
  },
);
