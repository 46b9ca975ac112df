// What the tree has selected, what an action or a drop aims at, and the keys that name tree
// items for expansion and for the rename editor.

export type TreeSelection =
  | { kind: "project"; projectId: number }
  | { kind: "folder"; folderId: number }
  | { kind: "request"; requestId: number; folderId: number }
  | { kind: "example"; exampleId: number; requestId: number; folderId: number }
  | null;

export type TreeNode =
  | { type: "workspace" }
  | { type: "project"; projectId: number }
  | { type: "folder"; folderId: number }
  | { type: "request"; requestId: number; folderId: number }
  | { type: "example"; exampleId: number; requestId: number; folderId: number };

/** Where a folder hangs: at a project's root, or under another folder. */
export type FolderParent = { kind: "project"; projectId: number } | { kind: "folder"; folderId: number };

/** Names the row whose inline name editor opens. */
export type TreeItemKey = `project:${number}` | `folder:${number}` | `request:${number}` | `example:${number}`;

/** A request is expanded to show its examples. */
export type ExpansionKey = `project:${number}` | `folder:${number}` | `req:${number}`;

export function treeItemKey(selection: TreeSelection): TreeItemKey | null {
  if (!selection) return null;
  switch (selection.kind) {
    case "project":
      return `project:${selection.projectId}`;
    case "folder":
      return `folder:${selection.folderId}`;
    case "request":
      return `request:${selection.requestId}`;
    case "example":
      return `example:${selection.exampleId}`;
  }
}

/** A positive integer id from a number (its integer part) or a text of decimal digits. */
export function parsePositiveId(value: unknown): number | null {
  if (typeof value === "number") {
    if (!Number.isFinite(value) || value <= 0) return null;
    const id = Math.trunc(value);
    return id > 0 ? id : null;
  }
  if (typeof value === "string") {
    const text = value.trim();
    if (!/^\d+$/.test(text)) return null;
    const id = Number(text);
    return id > 0 ? id : null;
  }
  return null;
}
