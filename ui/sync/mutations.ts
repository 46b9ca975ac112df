// The mutation hooks of the service: each call, its guard, and the edit of the cached data that
// follows success (in place where the answer holds the record, a refetch otherwise).
import { useMutation, useQueryClient, type QueryClient } from "@tanstack/react-query";
import {
  answerInvitation,
  createChild,
  createEnvironment,
  createExample,
  createFolder,
  createProject,
  createRequest,
  createWorkspace,
  deleteChild,
  deleteEnvironment,
  deleteExample,
  deleteFolder,
  deleteProject,
  deleteRequest,
  deleteWorkspace,
  deleteWorkspaceInvitation,
  duplicateChildFolder,
  duplicateExample,
  duplicateFolder,
  duplicateRequest,
  exampleKey,
  exportProject,
  importCollection,
  inviteMember,
  mergeSavedRequest,
  myInvitationsKey,
  normalizeExample,
  preferSentBody,
  renameWorkspace,
  updateChild,
  updateEnvironment,
  updateExample,
  updateFolder,
  updateProject,
  updateRequest,
  workspaceInvitationsKey,
  workspacesQueryKey,
  workspaceTreeKey,
} from "../service";
import { readCreatedRecord, toNumericId } from "./readers";
import * as WorkspaceCache from "./workspaceCache";

type Id = number | string;
type MaybeId = Id | null | undefined;
type Body = Record<string, unknown>;

export const NO_WORKSPACE_SELECTED = "No workspace selected";
export const NO_PROJECT_SELECTED = "No project selected";
export const INVALID_REQUEST_ID = "Invalid request id — re-open the request from the sidebar.";

const given = (id: MaybeId): id is Id => id !== null && id !== undefined && id !== "";

function requireId<T extends Id>(id: T | null | undefined, text: string): T {
  if (!given(id)) throw new Error(text);
  return id;
}

/** A saved request's id must be a positive whole number before anything is sent. */
function requireRequestId(requestId: unknown): number {
  const id = toNumericId(requestId);
  if (
    id === undefined ||
    !Number.isInteger(id) ||
    id <= 0 ||
    (typeof requestId !== "number" && typeof requestId !== "string")
  )
    throw new Error(INVALID_REQUEST_ID);
  return id;
}

const invalidate = (client: QueryClient, key: readonly unknown[]) => void client.invalidateQueries({ queryKey: key });

/** Runs the cache effect only for the hook's workspace. */
function inWorkspace(workspaceId: MaybeId, effect: (id: Id) => void): void {
  if (given(workspaceId)) effect(workspaceId);
}

export function useCreateWorkspace() {
  const client = useQueryClient();
  return useMutation({
    mutationFn: (body: { name: string }) => createWorkspace(body),
    onSuccess: () => invalidate(client, workspacesQueryKey),
  });
}

export function useRenameWorkspace() {
  const client = useQueryClient();
  return useMutation({
    mutationFn: ({ id, name }: { id: Id; name: string }) => renameWorkspace(id, { name }),
    onSuccess: () => invalidate(client, workspacesQueryKey),
  });
}

export function useDeleteWorkspace() {
  const client = useQueryClient();
  return useMutation({
    mutationFn: (id: Id) => deleteWorkspace(id),
    onSuccess: () => invalidate(client, workspacesQueryKey),
  });
}

export function useCreateProject(workspaceId: MaybeId) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: async (body: { name: string; color: string }) =>
      createProject(requireId(workspaceId, NO_WORKSPACE_SELECTED), body),
    // Shown at once, as a created folder is: the channel may be down or still connecting.
    onSuccess: (answer) => {
      const record = readCreatedRecord(answer);
      if (record) inWorkspace(workspaceId, (id) => WorkspaceCache.addProject(client, id, record));
    },
  });
}

export function useUpdateProject(workspaceId: MaybeId) {
  return useMutation({
    mutationFn: async ({ projectId, name }: { projectId: Id; name: string }) =>
      updateProject(requireId(workspaceId, NO_WORKSPACE_SELECTED), projectId, { name }),
  });
}

export function useDeleteProject(workspaceId: MaybeId) {
  return useMutation({
    mutationFn: async (projectId: Id) => deleteProject(requireId(workspaceId, NO_WORKSPACE_SELECTED), projectId),
  });
}

export function useCreateFolder(workspaceId: MaybeId) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: ({ projectId, name }: { projectId: Id; name: string }) => createFolder(projectId, { name }),
    onSuccess: (answer, { projectId }) => {
      const record = readCreatedRecord(answer);
      if (record) inWorkspace(workspaceId, (id) => WorkspaceCache.upsertRootFolder(client, id, projectId, record));
    },
  });
}

export function useUpdateFolder() {
  return useMutation({
    mutationFn: ({ projectId, folderId, body }: { projectId: Id; folderId: Id; body: Body }) =>
      updateFolder(projectId, folderId, body),
  });
}

export function useDeleteFolder(workspaceId: MaybeId) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: ({ projectId, folderId }: { projectId: Id; folderId: Id }) => deleteFolder(projectId, folderId),
    onSuccess: (_answer, { folderId }) =>
      inWorkspace(workspaceId, (id) => WorkspaceCache.removeFolder(client, id, folderId)),
  });
}

export function useDuplicateFolder(workspaceId: MaybeId) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: ({ projectId, folderId, parent_id }: { projectId: Id; folderId: Id; parent_id: Id | null }) =>
      duplicateFolder(projectId, folderId, { parent_id }),
    onSuccess: () => inWorkspace(workspaceId, (id) => invalidate(client, workspaceTreeKey(id))),
  });
}

export function useCreateChild(workspaceId: MaybeId) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: ({ folderId, name }: { folderId: Id; name: string }) => createChild(folderId, { name }),
    onSuccess: (answer, { folderId }) => {
      const record = readCreatedRecord(answer);
      if (record) inWorkspace(workspaceId, (id) => WorkspaceCache.upsertChildFolder(client, id, folderId, record));
    },
  });
}

export function useUpdateChild() {
  return useMutation({
    mutationFn: ({ folderId, childId, body }: { folderId: Id; childId: Id; body: Body }) =>
      updateChild(folderId, childId, body),
  });
}

export function useDeleteChild(workspaceId: MaybeId) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: ({ folderId, childId }: { folderId: Id; childId: Id }) => deleteChild(folderId, childId),
    onSuccess: (_answer, { childId }) =>
      inWorkspace(workspaceId, (id) => WorkspaceCache.removeFolder(client, id, childId)),
  });
}

export function useDuplicateChildFolder(workspaceId: MaybeId) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: ({ folderId, childId, parent_id }: { folderId: Id; childId: Id; parent_id: Id | null }) =>
      duplicateChildFolder(folderId, childId, { parent_id }),
    onSuccess: () => inWorkspace(workspaceId, (id) => invalidate(client, workspaceTreeKey(id))),
  });
}

export function useCreateRequest(workspaceId: MaybeId) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: ({ folderId, payload }: { folderId: Id; payload: Body }) => createRequest(folderId, payload),
    onSuccess: (answer, { folderId }) => {
      const record = readCreatedRecord(answer);
      if (record) inWorkspace(workspaceId, (id) => WorkspaceCache.upsertRequest(client, id, folderId, record));
    },
  });
}

export function useUpdateRequest(workspaceId: MaybeId) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: async ({ folderId, requestId, body }: { folderId: Id; requestId: unknown; body: Body }) =>
      updateRequest(folderId, requireRequestId(requestId), body),
    onSuccess: (answer, { folderId, requestId, body }) =>
      inWorkspace(workspaceId, (id) => {
        const saved = readCreatedRecord(answer) ?? body;
        const merged = mergeSavedRequest(body, saved);
        const destination = "folder_id" in body ? toNumericId(body.folder_id) : undefined;
        WorkspaceCache.mergeRequestUpdate(
          client,
          id,
          requestId,
          merged,
          destination !== undefined ? { toFolderId: destination } : {},
        );
        if (destination !== undefined && destination !== toNumericId(folderId)) {
          invalidate(client, ["example", toNumericId(requestId)]);
        }
      }),
  });
}

export function useDeleteRequest(workspaceId: MaybeId) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: async ({ folderId, requestId }: { folderId: Id; requestId: unknown }) =>
      deleteRequest(folderId, requireRequestId(requestId)),
    onSuccess: (_answer, { folderId, requestId }) =>
      inWorkspace(workspaceId, (id) => WorkspaceCache.removeRequest(client, id, folderId, requestId)),
  });
}

export function useDuplicateRequest(workspaceId: MaybeId) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: ({ folderId, requestId, body }: { folderId: Id; requestId: Id; body: Body }) =>
      duplicateRequest(folderId, requestId, body),
    onSuccess: (answer, { folderId }) =>
      inWorkspace(workspaceId, (id) => {
        const record = readCreatedRecord(answer);
        if (!record) return invalidate(client, workspaceTreeKey(id));
        const target = toNumericId(record.folder_id) ?? toNumericId(record.folderId) ?? folderId;
        WorkspaceCache.upsertRequest(client, id, target, record);
      }),
  });
}

export function useCreateExample(workspaceId: MaybeId) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: ({ requestId, payload }: { requestId: Id; payload: Body }) => createExample(requestId, payload),
    onSuccess: (answer, { requestId }) => {
      const record = readCreatedRecord(answer);
      if (record) inWorkspace(workspaceId, (id) => WorkspaceCache.upsertExample(client, id, requestId, record));
    },
  });
}

export function useUpdateExample(workspaceId: MaybeId) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: ({ requestId, exampleId, body }: { requestId: Id; exampleId: Id; body: Body }) =>
      updateExample(requestId, exampleId, body),
    onSuccess: (answer, { requestId, exampleId, body }) =>
      inWorkspace(workspaceId, (id) => {
        const movedTo = "request_id" in body ? toNumericId(body.request_id) : undefined;
        if (movedTo !== undefined && movedTo !== toNumericId(requestId)) {
          WorkspaceCache.moveExample(client, id, exampleId, requestId, movedTo);
          invalidate(client, exampleKey(movedTo, exampleId));
          return;
        }
        const saved = readCreatedRecord(answer);
        if (!saved) return;
        const overlaid = {
          ...saved,
          ...body,
          id: exampleId,
          response: "response" in body ? body.response : saved.response,
          response_info: "response_info" in body ? body.response_info : saved.response_info,
        };
        const example = normalizeExample(preferSentBody(body.body, overlaid));
        WorkspaceCache.upsertExample(client, id, requestId, example);
        client.setQueryData(exampleKey(requestId, exampleId), example);
      }),
  });
}

export function useDeleteExample(workspaceId: MaybeId) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: ({ requestId, exampleId }: { requestId: Id; exampleId: Id }) => deleteExample(requestId, exampleId),
    onSuccess: (_answer, { requestId, exampleId }) =>
      inWorkspace(workspaceId, (id) => {
        WorkspaceCache.removeExample(client, id, requestId, exampleId);
        client.removeQueries({ queryKey: exampleKey(requestId, exampleId), exact: true });
      }),
  });
}

export function useDuplicateExample(workspaceId: MaybeId) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: ({ requestId, exampleId, body }: { requestId: Id; exampleId: Id; body: Body }) =>
      duplicateExample(requestId, exampleId, body),
    onSuccess: (answer, { requestId }) =>
      inWorkspace(workspaceId, (id) => {
        const record = readCreatedRecord(answer);
        if (!record) return invalidate(client, workspaceTreeKey(id));
        WorkspaceCache.upsertExample(client, id, requestId, record);
      }),
  });
}

export function useImportCollection(workspaceId: MaybeId) {
  const client = useQueryClient();
  return useMutation({
    // The collection's JSON text goes out as written: no number text is read into a number.
    mutationFn: async (collectionText: string) =>
      importCollection(requireId(workspaceId, NO_WORKSPACE_SELECTED), collectionText),
    onSuccess: () => inWorkspace(workspaceId, (id) => invalidate(client, workspaceTreeKey(id))),
  });
}

export function useExportProject(workspaceId: MaybeId) {
  return useMutation({
    mutationFn: async (projectId: Id) => exportProject(requireId(workspaceId, NO_WORKSPACE_SELECTED), projectId),
  });
}

function useVariableMutation<V>(
  workspaceId: MaybeId,
  projectId: MaybeId,
  call: (projectId: Id, variables: V) => Promise<unknown>,
) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: async (variables: V) => call(requireId(projectId, NO_PROJECT_SELECTED), variables),
    onSuccess: () => inWorkspace(workspaceId, (id) => invalidate(client, workspaceTreeKey(id))),
  });
}

export const useCreateEnvironment = (workspaceId: MaybeId, projectId: MaybeId) =>
  useVariableMutation(workspaceId, projectId, (project, body: { name: string; value: string }) =>
    createEnvironment(project, body),
  );

export const useUpdateEnvironment = (workspaceId: MaybeId, projectId: MaybeId) =>
  useVariableMutation(
    workspaceId,
    projectId,
    (project, { envId, name, value }: { envId: Id; name: string; value: string }) =>
      updateEnvironment(project, envId, { name, value }),
  );

export const useDeleteEnvironment = (workspaceId: MaybeId, projectId: MaybeId) =>
  useVariableMutation(workspaceId, projectId, (project, envId: Id) => deleteEnvironment(project, envId));

export function useInviteMember(workspaceId: MaybeId) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: async (body: { mobile: string }) => inviteMember(requireId(workspaceId, NO_WORKSPACE_SELECTED), body),
    onSuccess: () => inWorkspace(workspaceId, (id) => invalidate(client, workspaceInvitationsKey(id))),
  });
}

export function useDeleteWorkspaceInvitation(workspaceId: MaybeId) {
  const client = useQueryClient();
  return useMutation({
    mutationFn: async (invitationId: Id) =>
      deleteWorkspaceInvitation(requireId(workspaceId, NO_WORKSPACE_SELECTED), invitationId),
    onSuccess: () => inWorkspace(workspaceId, (id) => invalidate(client, workspaceInvitationsKey(id))),
  });
}

export function useAnswerInvitation() {
  const client = useQueryClient();
  return useMutation({
    mutationFn: ({ invitationId, status }: { invitationId: Id; status: "accepted" | "rejected" }) =>
      answerInvitation(invitationId, { status }),
    onSuccess: () => {
      invalidate(client, myInvitationsKey);
      invalidate(client, workspacesQueryKey);
    },
  });
}

// The referral mutation touches no cached data; it lives with the onboarding in the service.
export { useApplyReferral } from "../service";
