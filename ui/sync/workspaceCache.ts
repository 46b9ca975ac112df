// The cached workspace tree edited in place, as one set of operations: requests and folders
// (their own modules), examples, project variables and the workspace list. Each operation
// builds a new tree and stores it in one synchronous replacement.
import type { QueryClient } from "@tanstack/react-query";
import {
  normalizeExample,
  type Example,
  type ProjectVariable,
  type WorkspaceList,
  type WorkspaceTree,
  workspacesQueryKey,
} from "../service";
import { editRequest, updateWorkspaceTree, upsertInto, type WorkspaceId } from "./cachedTreeEdit";
import { findRequestLocation, mergeExample, sameId } from "./readers";

export { updateWorkspaceTree } from "./cachedTreeEdit";
export { mergeRequestUpdate, moveRequest, removeRequest, reorderFolderRequests, upsertRequest } from "./cachedRequests";
export {
  addProject,
  applyFolderPlacement,
  moveFolder,
  removeFolder,
  renameFolderInTree,
  upsertChildFolder,
  upsertRootFolder,
} from "./cachedFolders";

function editExamples(
  tree: WorkspaceTree,
  requestId: unknown,
  edit: (examples: Example[]) => Example[],
): WorkspaceTree {
  return editRequest(tree, requestId, (request) => ({ ...request, examples: edit(request.examples ?? []) }));
}

export function upsertExample(
  client: QueryClient,
  workspaceId: WorkspaceId,
  requestId: unknown,
  record: unknown,
): void {
  const example = normalizeExample(record);
  updateWorkspaceTree(client, workspaceId, (tree) =>
    editExamples(tree, requestId, (examples) =>
      upsertInto(examples, example, (old, incoming) => mergeExample(old, incoming)),
    ),
  );
}

export function removeExample(
  client: QueryClient,
  workspaceId: WorkspaceId,
  requestId: unknown,
  exampleId: unknown,
): void {
  updateWorkspaceTree(client, workspaceId, (tree) =>
    editExamples(tree, requestId, (examples) => examples.filter((e) => !sameId(e.id, exampleId))),
  );
}

export function moveExample(
  client: QueryClient,
  workspaceId: WorkspaceId,
  exampleId: unknown,
  fromRequestId: unknown,
  toRequestId: unknown,
): void {
  updateWorkspaceTree(client, workspaceId, (tree) => {
    const source = findRequestLocation(tree, fromRequestId)?.folder.requests.find((r) => sameId(r.id, fromRequestId));
    const example = source?.examples?.find((e) => sameId(e.id, exampleId));
    if (!example) return tree;
    const taken = editExamples(tree, fromRequestId, (examples) => examples.filter((e) => !sameId(e.id, exampleId)));
    return editExamples(taken, toRequestId, (examples) => [...examples, example]);
  });
}

export function updateProjectEnvironments(
  client: QueryClient,
  workspaceId: WorkspaceId,
  projectId: unknown,
  edit: (variables: ProjectVariable[]) => ProjectVariable[],
): void {
  updateWorkspaceTree(client, workspaceId, (tree) => ({
    ...tree,
    projects: tree.projects.map((project) =>
      sameId(project.id, projectId) ? { ...project, environments: edit(project.environments ?? []) } : project,
    ),
  }));
}

export function setWorkspaceList(client: QueryClient, edit: (list: WorkspaceList | undefined) => WorkspaceList): void {
  client.setQueryData<WorkspaceList>(workspacesQueryKey, (list) => edit(list));
}
