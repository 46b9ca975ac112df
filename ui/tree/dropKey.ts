// The drop key a tree row carries in "data-tree-drop", and the drop target it names.
import type { DropTarget } from "./dropRules";
import { parsePositiveId } from "./selection";

export type TreeDropKey = `project:${number}` | `folder:${number}` | `request:${number}:${number}`;

export const TREE_DROP_ATTRIBUTE = "data-tree-drop";

export function treeDropKey(target: DropTarget): TreeDropKey {
  switch (target.kind) {
    case "project":
      return `project:${target.projectId}`;
    case "folder":
      return `folder:${target.folderId}`;
    case "request":
      return `request:${target.requestId}:${target.folderId}`;
  }
}

export function parseTreeDropKey(key: string | null | undefined): DropTarget | null {
  if (!key) return null;
  const [kind, first, second] = key.split(":");
  const a = parsePositiveId(first);
  if (a === null) return null;
  if (kind === "project") return { kind: "project", projectId: a };
  if (kind === "folder") return { kind: "folder", folderId: a };
  if (kind === "request") {
    const b = parsePositiveId(second);
    return b === null ? null : { kind: "request", requestId: a, folderId: b };
  }
  return null;
}
