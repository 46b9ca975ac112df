// Everything the workspace window needs of the active workspace: its cached tree, its channel,
// the request reorder and the tree mutations bound to it. The tabs' synchronisation with the
// tree is joined by the caller (the workspace controller), which owns the tabs.
import { useQueryClient } from "@tanstack/react-query";
import { useNavigate } from "react-router";
import { useAppTheme } from "../foundation";
import { useExampleDetail, useWorkspaceTree } from "../service";
import { useActiveWorkspace } from "./activeWorkspace";
import {
  useCreateChild,
  useCreateExample,
  useCreateFolder,
  useCreateProject,
  useCreateRequest,
  useDeleteChild,
  useDeleteExample,
  useDeleteFolder,
  useDeleteProject,
  useDeleteRequest,
  useDuplicateChildFolder,
  useDuplicateExample,
  useDuplicateFolder,
  useDuplicateRequest,
  useExportProject,
  useUpdateChild,
  useUpdateExample,
  useUpdateFolder,
  useUpdateProject,
  useUpdateRequest,
} from "./mutations";
import { sameId } from "./readers";
import { useRequestReorder } from "./requestReorder";
import { useWorkspaceRealtime } from "./useWorkspaceRealtime";

export function useWorkspaceData() {
  const navigate = useNavigate();
  const queryClient = useQueryClient();
  const { activeId, active } = useActiveWorkspace();
  const { resolvedTheme } = useAppTheme();
  const tree = useWorkspaceTree(activeId);
  const workspaceIdMatches = !!tree.data && activeId !== null && sameId(tree.data.id, activeId);
  const workspace = workspaceIdMatches ? tree.data! : null;
  useWorkspaceRealtime(activeId, { enabled: workspaceIdMatches });
  const { reorderRequests, isSavingFolder } = useRequestReorder(activeId);
  return {
    navigate,
    activeId,
    activeWorkspaceMeta: active,
    resolvedTheme,
    workspace,
    workspaceIdMatches,
    dataUpdatedAt: tree.dataUpdatedAt,
    isWorkspaceDetailLoading: activeId !== null && tree.isPending && !workspace,
    isError: tree.isError,
    isFetching: tree.isFetching,
    refetch: tree.refetch,
    reorderRequests,
    isSavingFolder,
    canReorderTree: true,
    queryClient,
    createProject: useCreateProject(activeId),
    updateProject: useUpdateProject(activeId),
    deleteProject: useDeleteProject(activeId),
    createFolderM: useCreateFolder(activeId),
    updateFolderM: useUpdateFolder(),
    deleteFolderM: useDeleteFolder(activeId),
    createChildM: useCreateChild(activeId),
    updateChildM: useUpdateChild(),
    deleteChildM: useDeleteChild(activeId),
    createRequestM: useCreateRequest(activeId),
    updateRequestM: useUpdateRequest(activeId),
    deleteRequestM: useDeleteRequest(activeId),
    createExampleM: useCreateExample(activeId),
    updateExampleM: useUpdateExample(activeId),
    deleteExampleM: useDeleteExample(activeId),
    duplicateFolderM: useDuplicateFolder(activeId),
    duplicateChildFolderM: useDuplicateChildFolder(activeId),
    duplicateRequestM: useDuplicateRequest(activeId),
    duplicateExampleM: useDuplicateExample(activeId),
    exportProjectM: useExportProject(activeId),
    useExampleDetail,
  };
}

export type WorkspaceData = ReturnType<typeof useWorkspaceData>;
