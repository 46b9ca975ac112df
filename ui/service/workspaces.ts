// The member's workspace list: their own and those they were invited to.
import { queryOptions, useQuery } from "@tanstack/react-query";
import { ServiceApiClient } from "./client";
import { unwrapEnvelope } from "./envelope";
import { isSessionStored } from "./session";
import { workspacesQueryKey } from "./queryKeys";

export interface WorkspaceListItem {
  id: number | string;
  slug: string;
  name: string;
  created_at?: string;
}

export interface WorkspaceList {
  workspaces: WorkspaceListItem[];
  invited_workspaces: WorkspaceListItem[];
}

export { workspacesQueryKey };

const listOf = (value: unknown): WorkspaceListItem[] => (Array.isArray(value) ? (value as WorkspaceListItem[]) : []);

export async function fetchWorkspaces(): Promise<WorkspaceList> {
  const data = (await unwrapEnvelope(ServiceApiClient.get("/workspaces"))) as
    Partial<Record<keyof WorkspaceList, unknown>> | null | undefined;
  return { workspaces: listOf(data?.workspaces), invited_workspaces: listOf(data?.invited_workspaces) };
}

/** A list without data holds no workspace. */
export function holdsNoWorkspace(list: WorkspaceList | undefined): boolean {
  return !list || (list.workspaces.length === 0 && list.invited_workspaces.length === 0);
}

export const workspacesQuery = queryOptions({
  queryKey: workspacesQueryKey,
  queryFn: fetchWorkspaces,
  staleTime: 30_000,
  retry: 1,
});

/** The workspace list; runs only while a member is signed in, stale after 30 s, retried once. */
export function useWorkspaces() {
  return useQuery({ ...workspacesQuery, enabled: isSessionStored() });
}
