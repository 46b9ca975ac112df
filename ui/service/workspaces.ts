// The member's workspace list: their own and those they were invited to.
import { queryOptions, useQuery, type QueryClient } from "@tanstack/react-query";
import { markLaunch } from "../foundation";
import { ServiceApiClient } from "./client";
import { ApiError, unwrapEnvelope } from "./envelope";
import { getWorkspace } from "./endpoints";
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
  markLaunch("quvo:workspaces-in");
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

/**
 * Fetches the list again once it is past its freshness time: changes made elsewhere (a
 * workspace created or renamed on another device) are announced on channels this window does
 * not hear. A fresh list is left as it is.
 */
export function refreshStaleWorkspaces(client: QueryClient): Promise<void> {
  return isSessionStored() ? client.prefetchQuery(workspacesQuery) : Promise.resolve();
}

/**
 * Whether the member can still open the workspace: false only when the service answers that it
 * is not found or not theirs. Any other failure says nothing about access, so it counts as yes.
 */
export async function canReachWorkspace(workspaceId: number | string): Promise<boolean> {
  try {
    await getWorkspace(workspaceId);
    return true;
  } catch (failure) {
    return !(failure instanceof ApiError && (failure.httpStatus === 403 || failure.httpStatus === 404));
  }
}
