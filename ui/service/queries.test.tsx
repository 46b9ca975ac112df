import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { renderHook } from "@testing-library/react";
import type { ReactNode } from "react";
import { useMemberInfo, useMyInvitations, useWorkspaceTree } from "./queries";
import { exampleKey, workspaceInvitationsKey, workspaceTreeKey } from "./queryKeys";

const wrapper = ({ children }: { children: ReactNode }) => (
  <QueryClientProvider client={new QueryClient()}>{children}</QueryClientProvider>
);

test("no query starts while no member is signed in", () => {
  localStorage.clear();
  const hooks: (() => { fetchStatus: string; data: unknown })[] = [
    () => useMemberInfo(),
    () => useMyInvitations(),
    () => useWorkspaceTree(5),
  ];
  for (const use of hooks) {
    const { result } = renderHook(use, { wrapper });
    expect(result.current.fetchStatus).toBe("idle");
    expect(result.current.data).toBeUndefined();
  }
});

test("ids in keys read as numbers, and a workspace's invitations sit under its key", () => {
  expect(workspaceTreeKey("5")).toEqual(workspaceTreeKey(5));
  expect(exampleKey(" 7 ", "8")).toEqual(["example", 7, 8]);
  expect(workspaceInvitationsKey(5).slice(0, 2)).toEqual(workspaceTreeKey(5));
  expect(workspaceTreeKey("tmp")).toEqual(["workspace", "tmp"]);
});
