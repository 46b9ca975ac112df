import { Agent } from "node:https";
import axios from "axios";
import Pusher from "pusher-js";
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { renderHook } from "@testing-library/react";
import type { ReactNode } from "react";
import { secretStore } from "../../foundation";
import {
  MemberSession,
  ServiceApiClient,
  getWorkspace,
  useWorkspaceTree,
  workspaceTreeKey,
  type Folder,
  type WorkspaceTree,
} from "../../service";
import { sameId } from "../readers";
import { connectRealtime, stopRealtime } from "../realtimeClient";
import type { RealtimeSettings } from "../realtimeSettings";
import { RealtimeStatusStore } from "../realtimeStatus";
import { useRealtimeSupervisor } from "../realtimeSupervisor";
import { subscribeRequestEvents, type RequestEvent } from "../syncListeners";
import { useWorkspaceRealtime } from "../useWorkspaceRealtime";
import { startLocalService, type LocalService } from "../../test-support/live/localService";

const live = vi.hoisted(() => ({
  settings: {
    serviceBaseUrl: "",
    authEndpoint: "",
    appKey: "quvolocalrealtimekey",
    host: "localhost",
    port: undefined,
  } as RealtimeSettings,
}));
vi.mock("../realtimeSettings", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../realtimeSettings")>()),
  realtimeSettings: () => live.settings,
}));

let service: LocalService;
let agent: Agent;
let workspaceId: number;
let projectId: number;
let folderId: number;
let second: ReturnType<typeof axios.create>;
const cache = new QueryClient({ defaultOptions: { queries: { gcTime: Infinity } } });
const wrapper = ({ children }: { children: ReactNode }) => (
  <QueryClientProvider client={cache}>{children}</QueryClientProvider>
);

async function signIn(mobile: string): Promise<string> {
  const login = axios.create({ baseURL: service.baseUrl, adapter: "http", httpsAgent: agent });
  await login.post("/login", { mobile, step: 1 });
  const { code } = await service.control("GET", `/codes/${mobile}`);
  const { data } = await login.post("/login", { mobile, step: 2, code });
  return (data as { data: { token: string } }).data.token;
}

// The page's fetch, trusting the service's own authority as the program's build does.
async function trustingFetch(url: string | URL | Request, init: RequestInit = {}): Promise<Response> {
  const answer = await axios.request({
    url: String(url),
    method: init.method ?? "GET",
    headers: init.headers as Record<string, string>,
    data: init.body,
    adapter: "http",
    httpsAgent: agent,
    responseType: "text",
    transformResponse: (text: unknown) => text,
    validateStatus: () => true,
  });
  return new Response(answer.data as string, { status: answer.status });
}

// The same client as the page's, with sockets that trust the service's authority.
function trustServiceSockets(ca: string): void {
  type SocketClass = new (url: string, protocols?: unknown, options?: unknown) => unknown;
  const runtime = (Pusher as unknown as { Runtime: { getWebSocketAPI(): SocketClass } }).Runtime;
  const NodeSocket = runtime.getWebSocketAPI();
  runtime.getWebSocketAPI = () =>
    function TrustingSocket(url: string) {
      return new NodeSocket(url, [], { ca });
    } as unknown as SocketClass;
}

beforeAll(async () => {
  service = await startLocalService();
  agent = new Agent({ ca: service.ca });
  live.settings.serviceBaseUrl = service.baseUrl;
  live.settings.port = Number(new URL(service.baseUrl).port);
  trustServiceSockets(service.ca);
  vi.stubGlobal("fetch", trustingFetch);
  ServiceApiClient.defaults.baseURL = service.baseUrl;
  ServiceApiClient.defaults.adapter = "http";
  ServiceApiClient.defaults.httpsAgent = agent;
  // The first member is the page's; the second works in the same workspace from elsewhere.
  const [firstMobile, secondMobile] = ["09351110001", "09351110002"];
  await secretStore.set(MemberSession.tokenSecret, await signIn(firstMobile));
  localStorage.setItem(MemberSession.key, "{}");
  const secondToken = await signIn(secondMobile);
  second = axios.create({
    baseURL: service.baseUrl,
    adapter: "http",
    httpsAgent: agent,
    headers: { Authorization: `Bearer ${secondToken}` },
  });
  workspaceId = Number(
    ((await ServiceApiClient.post("/workspaces", { name: "Shared" })).data as { data: { id: number } }).data.id,
  );
  await ServiceApiClient.post(`/workspace/${workspaceId}/invitations`, { mobile: secondMobile });
  const invitations = (await second.get("/invitations")).data as { data: { id: number }[] };
  await second.patch(`/invitations/${invitations.data[0]!.id}`, { status: "accepted" });
  projectId = Number(
    (
      (await ServiceApiClient.post(`/workspace/${workspaceId}/projects`, { name: "P", color: "#000" })).data as {
        data: { id: number };
      }
    ).data.id,
  );
  folderId = Number(
    ((await ServiceApiClient.post(`/project/${projectId}/folders`, { name: "F" })).data as { data: { id: number } })
      .data.id,
  );
}, 60_000);

afterAll(async () => {
  stopRealtime();
  vi.unstubAllGlobals();
  await service?.stop();
});

function useLiveWorkspace(id: number) {
  const tree = useWorkspaceTree(id);
  useWorkspaceRealtime(id, { enabled: !!tree.data && sameId(tree.data.id, id) });
  useRealtimeSupervisor(id);
  return tree;
}

const cached = () => cache.getQueryData<WorkspaceTree>(workspaceTreeKey(workspaceId));
function shape(tree: WorkspaceTree | null | undefined): unknown {
  const folder = (f: Folder): unknown => ({
    id: f.id,
    name: f.name,
    requests: f.requests.map((r) => ({ id: r.id, name: r.name, order: r.order })),
    children: f.children.map(folder),
  });
  return tree?.projects.map((p) => ({ id: p.id, name: p.name, folders: p.folders.map(folder) }));
}
const requestNames = () => cached()?.projects[0]?.folders[0]?.requests.map((r) => r.name) ?? [];
const subscribed = () =>
  RealtimeStatusStore.getState().status === "connected" &&
  !!connectRealtime()?.channel(`private-workspace.${workspaceId}`)?.subscribed;
const payload = (name: string) => ({
  name,
  method: "GET",
  url: "https://h/x",
  params: "[]",
  body_type: "none",
  body: "",
  headers: "[]",
  auth_type: "none",
  auth: "",
  auth_send: "",
});

test("changes the second member makes through the service reach the first member's cache and tabs", async () => {
  const notices: RequestEvent[] = [];
  const stop = subscribeRequestEvents((event) => notices.push(event));
  const { unmount } = renderHook(() => useLiveWorkspace(workspaceId), { wrapper });
  try {
    await vi.waitFor(() => expect(subscribed()).toBe(true), { timeout: 15_000, interval: 50 });
    const created = (await second.post(`/folder/${folderId}/requests`, payload("From B"))).data as {
      data: { id: number };
    };
    await vi.waitFor(() => expect(requestNames()).toEqual(["From B"]), { timeout: 10_000, interval: 50 });
    expect(notices).toEqual([{ workspaceId, requestId: created.data.id, event: "request.created" }]);

    await second.post(`/project/${projectId}/folders`, { name: "Second folder" });
    await second.patch(`/folder/${folderId}/requests/${created.data.id}`, payload("Renamed by B"));
    await second.patch(`/workspace/${workspaceId}/projects/${projectId}`, { name: "P by B" });
    await vi.waitFor(async () => expect(shape(cached())).toEqual(shape(await getWorkspace(workspaceId))), {
      timeout: 10_000,
      interval: 100,
    });
    expect(requestNames()).toEqual(["Renamed by B"]);
  } finally {
    stop();
    unmount();
  }
}, 60_000);

test("a change made while the socket is down is in the cache after the reconnect", async () => {
  const { unmount } = renderHook(() => useLiveWorkspace(workspaceId), { wrapper });
  try {
    await vi.waitFor(() => expect(subscribed()).toBe(true), { timeout: 15_000, interval: 50 });
    await service.control("POST", "/sockets/refuse", { refuse: true });
    expect(Number((await service.control("POST", "/sockets/drop", {})).dropped)).toBeGreaterThanOrEqual(1);
    await vi.waitFor(() => expect(RealtimeStatusStore.getState().status).not.toBe("connected"), {
      timeout: 10_000,
      interval: 20,
    });

    await second.post(`/folder/${folderId}/requests`, payload("Made while down"));
    // Down long enough for the client's own attempt to be refused and the supervisor to retry.
    await new Promise((done) => setTimeout(done, 2500));
    expect(requestNames()).not.toContain("Made while down");

    await service.control("POST", "/sockets/refuse", { refuse: false });
    await vi.waitFor(() => expect(requestNames()).toContain("Made while down"), { timeout: 40_000, interval: 100 });
    await vi.waitFor(() => expect(subscribed()).toBe(true), { timeout: 10_000, interval: 50 });
    expect(shape(cached())).toEqual(shape(await getWorkspace(workspaceId)));

    // Live again: the next change arrives as an event.
    await second.post(`/folder/${folderId}/requests`, payload("After the reconnect"));
    await vi.waitFor(() => expect(requestNames()).toContain("After the reconnect"), { timeout: 10_000, interval: 50 });
  } finally {
    unmount();
  }
}, 90_000);
