// What may be dropped where in the tree. A drop on a request row means a drop into that
// request's folder; a request dropped on another request of its own folder reorders the folder.
import type { WorkspaceTree } from "../service";
import { sameId } from "../sync";
import { findRequestInTree, isFolderDescendant } from "./lookups";

export type DragItem =
  | { kind: "folder"; folderId: number }
  | { kind: "request"; requestId: number; folderId: number }
  | { kind: "example"; exampleId: number; requestId: number; folderId: number };

export type DropTarget =
  | { kind: "project"; projectId: number }
  | { kind: "folder"; folderId: number }
  | { kind: "request"; requestId: number; folderId: number };

export function canDropOn(tree: WorkspaceTree, dragged: DragItem, target: DropTarget): boolean {
  switch (dragged.kind) {
    case "folder": {
      if (target.kind === "project") return true;
      const into =
        target.kind === "folder"
          ? target.folderId
          : (findRequestInTree(tree, target.requestId)?.folderId ?? target.folderId);
      return !isFolderDescendant(tree, dragged.folderId, into);
    }
    case "request":
      return target.kind === "folder" && !sameId(target.folderId, dragged.folderId);
    case "example":
      return target.kind === "request" && !sameId(target.requestId, dragged.requestId);
  }
}

export function isReorderDrop(dragged: DragItem, target: DropTarget): boolean {
  return (
    dragged.kind === "request" &&
    target.kind === "request" &&
    sameId(dragged.folderId, target.folderId) &&
    !sameId(dragged.requestId, target.requestId)
  );
}
