// The open tabs follow other members' changes as the workspace channel announces them: the
// service's own broadcasts (read back from its journal) are applied to the cached tree exactly
// as the channel hook applies them, and the tab sync reacts to the notices and the tree.
import { QueryClient, QueryClientProvider, useQuery } from "@tanstack/react-query";
import { renderHook } from "@testing-library/react";
import type { ReactNode } from "react";
import {
  createExample,
  createFolder,
  createProject,
  createRequest,
  createWorkspace,
  deleteRequest,
  getWorkspace,
  updateExample,
  updateRequest,
  workspaceTreeKey,
} from "../../service";
import { TabStore, restoreProjectTabs, useTabSync, type OpenTab } from "../../tabs";
import { applyWorkspaceEvent } from "../workspaceEvents";
import { signInMember, startLocalService, type LocalService } from "../../test-support/live/localService";

let service: LocalService;
let workspaceId: number;
let folderId: number;
const ids: Record<"clean" | "dirty" | "withExample" | "doomed" | "example", number> = {
  clean: 0,
  dirty: 0,
  withExample: 0,
  doomed: 0,
  example: 0,
};
const client = new QueryClient();
const wrapper = ({ children }: { children: ReactNode }) => (
  <QueryClientProvider client={client}>{children}</QueryClientProvider>
);
const fetchTree = async () => (await getWorkspace(workspaceId)) ?? null;
const payload = (name: string, url: string) => ({
  name,
  method: "GET",
  url,
  params: "[]",
  body_type: "none",
  body: "",
  headers: "[]",
  auth_type: "none",
  auth: "",
  auth_send: "",
});

type JournalEntry = {
  seq: number;
  kind: string;
  channel?: string;
  event?: string;
  payload?: unknown;
  method?: string;
  path?: string;
};
let seen = 0;
async function journal(): Promise<JournalEntry[]> {
  const entries = (await service.control("GET", `/journal?since=${seen}`)).entries as JournalEntry[];
  seen = Math.max(seen, ...entries.map((e) => e.seq));
  return entries;
}
/** What the workspace's channel announced since the last look, applied in order. */
async function deliverChannel(): Promise<void> {
  for (const e of await journal()) {
    if (e.kind === "broadcast" && e.channel === `private-workspace.${workspaceId}`)
      applyWorkspaceEvent(client, workspaceId, e.event as string, e.payload);
  }
}
const tab = (id: string) => TabStore.getState().tabs.find((t) => t.id === id) as OpenTab | undefined;

beforeAll(async () => {
  service = await startLocalService();
  await signInMember(service, "09351230001");
  workspaceId = Number(((await createWorkspace({ name: "Tabs" })) as { id: number }).id);
  const project = (await createProject(workspaceId, { name: "P", color: "#000" })) as { id: number };
  folderId = Number(((await createFolder(project.id, { name: "F" })) as { id: number }).id);
  for (const key of ["clean", "dirty", "withExample", "doomed"] as const)
    ids[key] = Number(((await createRequest(folderId, payload(key, `http://api.test/${key}`))) as { id: number }).id);
  ids.example = Number(
    (
      (await createExample(ids.withExample, {
        name: "E",
        method: "GET",
        url: "",
        response: '{"v":1}',
        status: 200,
      })) as { id: number }
    ).id,
  );

  await client.fetchQuery({ queryKey: workspaceTreeKey(workspaceId), queryFn: fetchTree });
  const tree = client.getQueryData(workspaceTreeKey(workspaceId));
  if (!tree) throw new Error("no tree");
  const stored = [
    { id: "clean", title: "", requestId: ids.clean },
    { id: "dirty", title: "", requestId: ids.dirty },
    { id: "example", title: "", requestId: ids.withExample, exampleId: ids.example },
    { id: "doomed", title: "", requestId: ids.doomed },
  ];
  const restored = restoreProjectTabs(tree as never, { tabs: stored, activeTabId: "clean" });
  TabStore.getState().replaceTabs(restored.tabs, restored.activeTabId);
  TabStore.getState().updateTabRequest("dirty", { url: "http://mine.test/edit" });
  TabStore.getState().updateTabRequest("doomed", { url: "http://mine.test/unsaved" });
  await journal(); // the set-up's own broadcasts are behind us
}, 60_000);

// The tab sync as the workspace data mounts it (unmounted after each test).
beforeEach(() => {
  renderHook(
    () => {
      const tree = useQuery({ queryKey: workspaceTreeKey(workspaceId), queryFn: fetchTree, staleTime: Infinity });
      useTabSync(workspaceId, tree.data ?? null, tree.dataUpdatedAt);
    },
    { wrapper },
  );
});

afterAll(async () => {
  TabStore.getState().reset();
  await service?.stop();
});

test("a renamed request: the clean tab takes it with a new revision, the dirty tab keeps the user's edits", async () => {
  await updateRequest(folderId, ids.clean, payload("clean, renamed", "http://api.test/renamed"));
  await updateRequest(folderId, ids.dirty, payload("dirty, renamed", "http://api.test/theirs"));
  await deliverChannel();
  await vi.waitFor(() => expect(tab("dirty")?.title).toBe("dirty, renamed"), { timeout: 5000 });
  expect(tab("clean")).toMatchObject({
    title: "clean, renamed",
    isDirty: false,
    request: { url: "http://api.test/renamed" },
  });
  expect(tab("clean")?.requestRevision).toBeGreaterThanOrEqual(1);
  expect(tab("dirty")).toMatchObject({ isDirty: true, request: { url: "http://mine.test/edit" } });
});

test("three updates of one request within the pause fetch the tree once", { timeout: 20_000 }, async () => {
  for (const n of [1, 2, 3]) await updateRequest(folderId, ids.clean, payload(`clean ${n}`, "http://api.test/renamed"));
  await deliverChannel();
  await vi.waitFor(() => expect(tab("clean")?.title).toBe("clean 3"), { timeout: 5000 });
  await new Promise((done) => setTimeout(done, 600));
  const treeReads = (await journal()).filter(
    (e) => e.kind === "call" && e.method === "GET" && e.path?.endsWith(`/workspaces/${workspaceId}`),
  );
  expect(treeReads).toHaveLength(1);
});

test(
  "an updated example: its clean tab takes the new version and its stored response as baseline",
  { timeout: 20_000 },
  async () => {
    const before = tab("example")?.baselineExampleResponse;
    await updateExample(ids.withExample, ids.example, { name: "E2", response: '{"v":2}' });
    await deliverChannel();
    await vi.waitFor(() => expect(tab("example")?.baselineExampleResponse).toContain('\\"v\\":2'), { timeout: 5000 });
    expect(tab("example")?.title).toBe("E2");
    expect(tab("example")?.baselineExampleResponse).not.toBe(before);
  },
);

test("a deleted request closes its tab even with unsaved edits", { timeout: 20_000 }, async () => {
  await deleteRequest(folderId, ids.doomed);
  await deliverChannel();
  await vi.waitFor(() => expect(tab("doomed")).toBeUndefined(), { timeout: 5000 });
  expect(TabStore.getState().tabs.map((t) => t.id)).toEqual(["clean", "dirty", "example", `parent-${ids.withExample}`]);
});
