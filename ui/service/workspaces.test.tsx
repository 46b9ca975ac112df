import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { MEMBER_SESSION_KEY } from "./session";
import { prefetchWorkspaces, useWorkspaces } from "./workspaces";

const get = vi.fn();
vi.mock("./client", () => ({ ServiceApiClient: { get: (path: string) => get(path) } }));

const LIST = { workspaces: [{ id: 1, slug: "one", name: "One" }], invited_workspaces: [] };

beforeEach(() => {
  get.mockReset();
  get.mockResolvedValue({ data: { status: true, data: LIST } });
  localStorage.clear();
});

const withClient = (client: QueryClient) =>
  function Wrapper({ children }: { children: ReactNode }) {
    return <QueryClientProvider client={client}>{children}</QueryClientProvider>;
  };

test("the list asked for at start is the one the window's query shows: one call", async () => {
  localStorage.setItem(MEMBER_SESSION_KEY, "{}");
  const client = new QueryClient();
  prefetchWorkspaces(client);
  expect(get).toHaveBeenCalledTimes(1);
  // Mounted while the call is still under way, and again once it is done.
  const early = renderHook(() => useWorkspaces(), { wrapper: withClient(client) });
  await waitFor(() => expect(early.result.current.data).toEqual(LIST));
  const late = renderHook(() => useWorkspaces(), { wrapper: withClient(client) });
  expect(late.result.current.data).toEqual(LIST);
  expect(get).toHaveBeenCalledTimes(1);
  expect(get).toHaveBeenCalledWith("/workspaces");
});

test("nothing is asked for without a signed-in member", () => {
  const client = new QueryClient();
  prefetchWorkspaces(client);
  expect(get).not.toHaveBeenCalled();
  expect(client.getQueryCache().getAll()).toHaveLength(0);
});
