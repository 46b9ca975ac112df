// Moving tree items by drag and drop: the cached tree shows the move at once and the service is
// told after; the tabs and the selection of a moved request or example follow it.
import type { RecordId, WorkspaceTree } from "../service";
import { WorkspaceCache, sameId } from "../sync";
import { findFolderParent, findProjectIdOfFolder, findRequestInTree, type DragItem, type DropTarget } from "../tree";
import { attempt, fail, projectOf, type TreeEffects } from "./treeActionEffects";
import type { ReadTreeActionsDeps } from "./treeActionsDeps";

export function createMoveActions(read: ReadTreeActionsDeps, effects: TreeEffects) {
  const { expand, refetchTree, patchTabs } = effects;

  // A refused move leaves the cache showing a place the item is not in: the tree is fetched again.
  const moveFailed = (error: unknown) => {
    fail(error);
    refetchTree();
  };
  const moved = (call: () => Promise<unknown>, success: string) => attempt(call, success, undefined, moveFailed);

  const moveFolder = (
    tree: WorkspaceTree,
    activeId: RecordId,
    dragged: Extract<DragItem, { kind: "folder" }>,
    target: DropTarget,
  ) => {
    const { queryClient, updateFolderM, updateChildM } = read();
    const parent = findFolderParent(tree, dragged.folderId);
    if (!parent) return;
    const sourceProject = parent.kind === "project" ? parent.projectId : findProjectIdOfFolder(tree, parent.folderId);
    let body: { parent_id: number | null; project_id: number };
    if (target.kind === "project") {
      WorkspaceCache.moveFolder(queryClient, activeId, dragged.folderId, {
        kind: "project",
        projectId: target.projectId,
      });
      expand(`project:${target.projectId}`);
      body = { parent_id: null, project_id: target.projectId };
    } else {
      const into =
        target.kind === "folder"
          ? target.folderId
          : (findRequestInTree(tree, target.requestId)?.folderId ?? target.folderId);
      const project = findProjectIdOfFolder(tree, into);
      if (project === null) return;
      WorkspaceCache.moveFolder(queryClient, activeId, dragged.folderId, { kind: "folder", parentFolderId: into });
      expand(`folder:${into}`);
      body = { parent_id: into, project_id: project };
    }
    return moved(
      () =>
        parent.kind === "project"
          ? updateFolderM.mutateAsync({
              projectId: sourceProject ?? parent.projectId,
              folderId: dragged.folderId,
              body,
            })
          : updateChildM.mutateAsync({ folderId: parent.folderId, childId: dragged.folderId, body }),
      "Folder moved",
    );
  };

  const moveRequest = (
    tree: WorkspaceTree,
    activeId: RecordId,
    dragged: Extract<DragItem, { kind: "request" }>,
    target: DropTarget,
  ) => {
    if (target.kind !== "folder") return;
    const { queryClient, selection, setSelection } = read();
    const from = findRequestInTree(tree, dragged.requestId)?.folderId ?? dragged.folderId;
    WorkspaceCache.moveRequest(queryClient, activeId, dragged.requestId, target.folderId);
    expand(`folder:${target.folderId}`);
    patchTabs((t) => t.requestId != null && sameId(t.requestId, dragged.requestId), {
      folderId: target.folderId,
      ...projectOf(tree, target.folderId),
    });
    if (
      selection &&
      selection.kind !== "project" &&
      selection.kind !== "folder" &&
      sameId(selection.requestId, dragged.requestId)
    ) {
      setSelection({ ...selection, folderId: target.folderId });
    }
    return moved(
      () =>
        read().updateRequestM.mutateAsync({
          folderId: from,
          requestId: dragged.requestId,
          body: { folder_id: target.folderId },
        }),
      "Request moved",
    );
  };

  const moveExample = (
    tree: WorkspaceTree,
    activeId: RecordId,
    dragged: Extract<DragItem, { kind: "example" }>,
    target: DropTarget,
  ) => {
    if (target.kind !== "request") return;
    const { queryClient, selection, setSelection } = read();
    const toFolder = findRequestInTree(tree, target.requestId)?.folderId ?? target.folderId;
    WorkspaceCache.moveExample(queryClient, activeId, dragged.exampleId, dragged.requestId, target.requestId);
    expand(`req:${target.requestId}`);
    patchTabs((t) => t.exampleId != null && sameId(t.exampleId, dragged.exampleId), {
      requestId: target.requestId,
      folderId: toFolder,
      ...projectOf(tree, toFolder),
    });
    if (selection?.kind === "example" && sameId(selection.exampleId, dragged.exampleId)) {
      setSelection({ kind: "example", exampleId: dragged.exampleId, requestId: target.requestId, folderId: toFolder });
    }
    return moved(
      () =>
        read().updateExampleM.mutateAsync({
          requestId: dragged.requestId,
          exampleId: dragged.exampleId,
          body: { request_id: target.requestId },
        }),
      "Example moved",
    );
  };

  const handleMoveTreeItem = async (dragged: DragItem, target: DropTarget) => {
    const { workspace: tree, activeId } = read();
    if (!tree || activeId == null) return;
    if (dragged.kind === "folder") await moveFolder(tree, activeId, dragged, target);
    else if (dragged.kind === "request") await moveRequest(tree, activeId, dragged, target);
    else await moveExample(tree, activeId, dragged, target);
  };

  const handleReorderRequests = (folderId: number, ids: number[]) => read().reorderRequests(folderId, ids);

  return { handleMoveTreeItem, handleReorderRequests };
}
