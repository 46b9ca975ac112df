// The delete waiting for confirmation, read from the tree's selection or from an action's node,
// with the texts of its dialog.
import type { WorkspaceTree } from "../service";
import { sameId } from "../sync";
import { findFolderInTree, findFolderParent, findProjectInTree, findRequestInTree } from "./lookups";
import type { FolderParent, TreeNode, TreeSelection } from "./selection";

export type TreeDeleteIntent =
  | { kind: "project"; projectId: number; name: string }
  | { kind: "folder"; folderId: number; parent: FolderParent; name: string }
  | { kind: "request"; folderId: number; requestId: number; name: string }
  | { kind: "example"; folderId: number; requestId: number; exampleId: number; name: string };

const nameOf = (record: Record<string, unknown>) =>
  typeof record.name === "string" ? record.name : String(record.name ?? "");

type Target =
  | { kind: "project"; projectId: number }
  | { kind: "folder"; folderId: number }
  | { kind: "request"; requestId: number }
  | { kind: "example"; requestId: number; exampleId: number };

function intentFor(tree: WorkspaceTree, target: Target): TreeDeleteIntent | null {
  switch (target.kind) {
    case "project": {
      const project = findProjectInTree(tree, target.projectId);
      return project ? { kind: "project", projectId: Number(project.id), name: nameOf(project) } : null;
    }
    case "folder": {
      const folder = findFolderInTree(tree, target.folderId);
      const parent = findFolderParent(tree, target.folderId);
      return folder && parent ? { kind: "folder", folderId: Number(folder.id), parent, name: nameOf(folder) } : null;
    }
    case "request": {
      // The folder that holds the request now, not the one the selection remembers.
      const found = findRequestInTree(tree, target.requestId);
      return found
        ? {
            kind: "request",
            folderId: found.folderId,
            requestId: Number(found.request.id),
            name: nameOf(found.request),
          }
        : null;
    }
    case "example": {
      const found = findRequestInTree(tree, target.requestId);
      const example = found?.request.examples.find((e) => sameId(e.id, target.exampleId));
      if (!found || !example) return null;
      return {
        kind: "example",
        folderId: found.folderId,
        requestId: Number(found.request.id),
        exampleId: Number(example.id),
        name: nameOf(example),
      };
    }
  }
}

export function deleteIntentForSelection(tree: WorkspaceTree, selection: TreeSelection): TreeDeleteIntent | null {
  return selection ? intentFor(tree, selection) : null;
}

export function deleteIntentForNode(tree: WorkspaceTree, node: TreeNode): TreeDeleteIntent | null {
  return node.type === "workspace" ? null : intentFor(tree, { ...node, kind: node.type } as Target);
}

const TITLES: Record<TreeDeleteIntent["kind"], string> = {
  request: "Delete request",
  folder: "Delete folder",
  project: "Delete project",
  example: "Delete example",
};

export function deleteDialogTitle(intent: TreeDeleteIntent | null): string {
  return intent ? TITLES[intent.kind] : "Delete";
}

export function deleteDialogMessage(intent: TreeDeleteIntent | null): string | null {
  if (!intent) return null;
  const name = `"${intent.name}"`;
  switch (intent.kind) {
    case "request":
      return `Delete request ${name}?`;
    case "folder":
      return `Delete folder ${name}?`;
    case "project":
      return `Delete project ${name} and its contents?`;
    case "example":
      return `Delete example ${name}?`;
  }
}
