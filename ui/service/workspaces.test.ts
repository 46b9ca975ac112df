import { QueryClient } from "@tanstack/react-query";
import { AxiosError, AxiosHeaders, type AxiosResponse, type InternalAxiosRequestConfig } from "axios";
import { ServiceApiClient } from "./client";
import { workspacesQueryKey } from "./queryKeys";
import { MemberSession } from "./session";
import { canReachWorkspace, refreshStaleWorkspaces, type WorkspaceList } from "./workspaces";

const list = (name: string): WorkspaceList => ({
  workspaces: [{ id: 1, slug: name.toLowerCase(), name }],
  invited_workspaces: [],
});
const answer = (data: unknown) => ({ data: { status: true, data } });
const refused = (status: number) => {
  const config = { headers: new AxiosHeaders() } as InternalAxiosRequestConfig;
  const response = { status, statusText: "", headers: {}, config, data: { status: false, message: "No." } };
  return new AxiosError("refused", "ERR_BAD_REQUEST", config, null, response as AxiosResponse);
};

afterEach(() => {
  vi.restoreAllMocks();
  localStorage.clear();
});

test.each([
  // [signed in, age of the cached list in ms, fetched again]
  [true, 5_000, false],
  [true, 31_000, true],
  [false, 31_000, false],
])("signed in %s, a list %i ms old: fetched again %s", async (signedIn, age, fetched) => {
  if (signedIn) localStorage.setItem(MemberSession.key, "{}");
  const get = vi.spyOn(ServiceApiClient, "get").mockResolvedValue(answer(list("Renamed Elsewhere")));
  const client = new QueryClient();
  client.setQueryData(workspacesQueryKey, list("Old"), { updatedAt: Date.now() - age });
  await refreshStaleWorkspaces(client);
  expect(get).toHaveBeenCalledTimes(fetched ? 1 : 0);
  expect(client.getQueryData<WorkspaceList>(workspacesQueryKey)?.workspaces[0]?.name).toBe(
    fetched ? "Renamed Elsewhere" : "Old",
  );
});

test.each([
  ["the tree", () => Promise.resolve(answer({ id: 5, projects: [] })), true],
  ["404", () => Promise.reject(refused(404)), false],
  ["403", () => Promise.reject(refused(403)), false],
  ["500: says nothing about access", () => Promise.reject(refused(500)), true],
  ["no answer at all", () => Promise.reject(new AxiosError("Network Error", "ERR_NETWORK")), true],
])("a workspace answered with %s: reachable %s", async (_, reply, reachable) => {
  vi.spyOn(ServiceApiClient, "get").mockImplementation(reply as () => Promise<never>);
  expect(await canReachWorkspace(5)).toBe(reachable);
});
