// Saving a draft and an example through the send-and-save hook, against the local service.
// (Beside the other live tests, which own the local service's harness.)
import { newRequestDraft } from "../../request";
import {
  ServiceApiClient,
  createExample,
  createFolder,
  createProject,
  createRequest,
  getExample,
  getWorkspace,
} from "../../service";
import { ResponseDisplay, TabStore } from "../../tabs";
import { signInMember, startLocalService, type LocalService } from "../../test-support/live/localService";
import { mountSendAndSave, type SendHarness } from "../../test-support/live/sendHarness";

let service: LocalService;
let workspaceId: number;
let folderId: number;
let harness: SendHarness;

beforeAll(async () => {
  service = await startLocalService();
  await signInMember(service, "09351230011");
  const created = (await ServiceApiClient.post("/workspaces", { name: "Send" })).data as { data: { id: number } };
  workspaceId = Number(created.data.id);
  const project = (await createProject(workspaceId, { name: "P", color: "#000" })) as { id: number };
  folderId = Number(((await createFolder(project.id, { name: "F" })) as { id: number }).id);
  harness = mountSendAndSave({ activeId: workspaceId });
}, 60_000);

afterAll(async () => {
  harness?.unmount();
  TabStore.getState().reset();
  await service?.stop();
});

const requestsOnService = async () => (await getWorkspace(workspaceId))!.projects[0]!.folders[0]!.requests;

test("a new draft is created in its folder and the tab becomes the saved request", async () => {
  TabStore.getState().addTab({
    id: "draft",
    title: "Draft",
    request: { ...newRequestDraft(), name: " Live draft ", url: "http://h.test/x" },
    folderId,
    isDirty: true,
  });
  expect(await harness.current().handleSave()).toBe(true);
  const tab = TabStore.getState().tabs.find((t) => t.id === "draft")!;
  expect(tab).toMatchObject({ title: "Live draft", isDirty: false });
  const saved = (await requestsOnService()).find((r) => Number(r.id) === tab.requestId);
  expect(saved).toMatchObject({ name: "Live draft", url: "http://h.test/x" });

  // Saved again with a change: the same request is updated, none is added.
  TabStore.getState().updateTabRequest("draft", { url: "http://h.test/y" });
  expect(await harness.current().handleSave()).toBe(true);
  const after = await requestsOnService();
  expect(after).toHaveLength(1);
  expect(after[0]).toMatchObject({ id: tab.requestId, url: "http://h.test/y" });
});

test("an example saves the tab's response as its stored response", async () => {
  const request = (await createRequest(folderId, {
    name: "R",
    method: "POST",
    url: "http://h.test/r",
    params: "[]",
    body_type: "none",
    body: "",
    headers: "[]",
    auth_type: "none",
    auth: "",
    auth_send: "",
  })) as { id: number };
  const example = (await createExample(request.id, {
    name: "E",
    method: "POST",
    url: "http://h.test/r",
    response: '{"old":1}',
  })) as { id: number };
  const exampleTab = {
    id: "ex",
    title: "E",
    request: { ...newRequestDraft(), name: "E2", method: "POST" as const, url: "http://h.test/r" },
    requestId: Number(request.id),
    exampleId: Number(example.id),
    folderId,
    isDirty: true,
  };
  TabStore.getState().addTab(exampleTab);
  // The response as the user edited it in the tab; the display store's copy is only for showing.
  TabStore.getState().setTabExampleResponse("ex", {
    status: 404,
    statusText: "Not Found",
    ok: false,
    timeMs: 4,
    sizeBytes: 14,
    headers: { "x-a": "1" },
    body: '{"big": 12345678901234567890}',
    contentType: "application/json",
  });
  ResponseDisplay.getState().setEntry(`example:${example.id}`, {
    response: {
      status: 200,
      statusText: "OK",
      ok: true,
      timeMs: 1,
      sizeBytes: 2,
      headers: {},
      body: "{} … [truncated for storage]",
      contentType: "application/json",
    },
  });
  expect(await harness.current().handleSave()).toBe(true);
  const stored = (await getExample(request.id, example.id)) as Record<string, unknown>;
  expect(stored).toMatchObject({ name: "E2", response: '{"big":12345678901234567890}' });
  expect(JSON.parse(String(stored.response_info))).toMatchObject({
    status: 404,
    message: "Not Found",
    headers: { "x-a": "1" },
  });
  expect(TabStore.getState().tabs.find((t) => t.id === "ex")).toMatchObject({ isDirty: false, title: "E2" });
});
