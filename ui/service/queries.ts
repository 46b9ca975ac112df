// The query hooks: service data fetched and cached under fixed keys with fixed freshness, only
// while a member is signed in.
import { queryOptions, useQuery } from "@tanstack/react-query";
import { markLaunch } from "../foundation";
import {
  getExample,
  getMemberInfo,
  getWorkspace,
  listAppVersions,
  listMyInvitations,
  listWorkspaceInvitations,
} from "./endpoints";
import {
  appVersionsKey,
  exampleKey,
  memberInfoKey,
  myInvitationsKey,
  workspaceInvitationsKey,
  workspaceTreeKey,
} from "./queryKeys";
import type { AppRelease, MemberInfo, MyInvitation, WorkspaceInvitation, WorkspaceTree } from "./records";
import { isSessionStored } from "./session";

type Id = number | string;
const listOr = <T>(value: unknown): T[] => (Array.isArray(value) ? (value as T[]) : []);
const hasId = (id: Id | null | undefined): id is Id => id !== null && id !== undefined && id !== "";

export function useMemberInfo(enabled = true) {
  return useQuery<MemberInfo>({
    queryKey: memberInfoKey,
    queryFn: async () => {
      const result = await getMemberInfo();
      if (!result.status || !result.data) throw new Error(result.message ?? "Failed to load profile");
      return result.data;
    },
    enabled: isSessionStored() && enabled,
    staleTime: 60_000,
    retry: 1,
  });
}

/** One workspace's tree: fresh until the realtime events or a mutation say otherwise. */
export const workspaceTreeQuery = (workspaceId: Id | null | undefined) =>
  queryOptions<WorkspaceTree | null>({
    queryKey: workspaceTreeKey(workspaceId ?? ""),
    queryFn: async () => {
      if (!hasId(workspaceId)) return null;
      const tree = (await getWorkspace(workspaceId)) ?? null;
      markLaunch("quvo:tree-in");
      return tree;
    },
    staleTime: Infinity,
    refetchOnWindowFocus: false,
    refetchOnReconnect: false,
    retry: 1,
  });

export function useWorkspaceTree(workspaceId: Id | null | undefined) {
  return useQuery({ ...workspaceTreeQuery(workspaceId), enabled: isSessionStored() && hasId(workspaceId) });
}

export function useExampleDetail(requestId: Id | null | undefined, exampleId: Id | null | undefined, enabled = true) {
  return useQuery({
    queryKey: exampleKey(requestId ?? "", exampleId ?? ""),
    queryFn: () => getExample(requestId!, exampleId!),
    enabled: isSessionStored() && hasId(requestId) && hasId(exampleId) && enabled,
    staleTime: 60_000,
    retry: 1,
  });
}

export function useWorkspaceInvitations(workspaceId: Id | null | undefined) {
  return useQuery<WorkspaceInvitation[]>({
    queryKey: workspaceInvitationsKey(workspaceId ?? ""),
    queryFn: async () =>
      hasId(workspaceId) ? listOr<WorkspaceInvitation>(await listWorkspaceInvitations(workspaceId)) : [],
    enabled: isSessionStored() && hasId(workspaceId),
    staleTime: 20_000,
    retry: 1,
  });
}

export function useMyInvitations() {
  return useQuery<MyInvitation[]>({
    queryKey: myInvitationsKey,
    queryFn: async () => listOr<MyInvitation>(await listMyInvitations()),
    enabled: isSessionStored(),
    staleTime: 5 * 60_000,
    retry: 1,
  });
}

export function useAppVersions() {
  return useQuery<AppRelease[]>({
    queryKey: appVersionsKey,
    queryFn: async () => listOr<AppRelease>(await listAppVersions()),
    enabled: isSessionStored(),
    staleTime: 5 * 60_000,
    retry: 1,
  });
}
