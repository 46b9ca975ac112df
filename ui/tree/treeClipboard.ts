// The one-item clipboard of copied tree items (memory only, not the system clipboard) and the
// paste of its item. A paste is a duplicate on the service, sometimes followed by a move of the
// copy: the service duplicates a folder only at its own place. A folder paste is all or nothing:
// a step that fails (a folder copied in another workspace cannot move here) takes back what the
// earlier steps made, so no empty project or stray copy is left.
import type { WorkspaceTree } from "../service";
import { readCreatedId } from "../sync";
import { findFolderInTree, findFolderParent, findProjectIdOfFolder, findRequestInTree } from "./lookups";
import type { FolderParent } from "./selection";

export type ClipboardItem =
  | { kind: "request"; sourceFolderId: number; requestId: number }
  | { kind: "folder"; folderId: number; parent: FolderParent };

export type PasteTarget =
  { kind: "workspace" } | { kind: "project"; projectId: number } | { kind: "folder"; folderId: number };

type Listener = () => void;

let current: ClipboardItem | null = null;
const listeners = new Set<Listener>();

export const getClipboardItem = (): ClipboardItem | null => current;
export const hasClipboardItem = (): boolean => current !== null;

export function setClipboardItem(item: ClipboardItem | null): void {
  current = item;
  for (const listener of [...listeners]) listener();
}

export function subscribeClipboard(listener: Listener): () => void {
  listeners.add(listener);
  return () => void listeners.delete(listener);
}

/** A copied request, with the folder that holds it now. */
export function clipboardItemForRequest(tree: WorkspaceTree, requestId: number): ClipboardItem | null {
  const found = findRequestInTree(tree, requestId);
  return found ? { kind: "request", sourceFolderId: found.folderId, requestId: Number(found.request.id) } : null;
}

/** A copied folder, with where it hangs now. */
export function clipboardItemForFolder(tree: WorkspaceTree, folderId: number): ClipboardItem | null {
  const parent = findFolderParent(tree, folderId);
  return parent ? { kind: "folder", folderId: Number(folderId), parent } : null;
}

type Id = number;

/** The service calls a paste makes; each answers the service's answer to the call. */
export interface PasteOperations {
  duplicateRequest(args: { folderId: Id; requestId: Id; folder_id: Id }): Promise<unknown>;
  createProject(args: { name: string; color: string }): Promise<unknown>;
  duplicateFolder(args: { projectId: Id; folderId: Id; parent_id: Id | null }): Promise<unknown>;
  duplicateChildFolder(args: { folderId: Id; childId: Id; parent_id: Id | null }): Promise<unknown>;
  updateFolder(args: { projectId: Id; folderId: Id; body: { parent_id: Id | null; project_id: Id } }): Promise<unknown>;
  updateChild(args: { folderId: Id; childId: Id; body: { parent_id: Id | null; project_id: Id } }): Promise<unknown>;
  deleteProject(projectId: Id): Promise<unknown>;
  deleteFolder(args: { projectId: Id; folderId: Id }): Promise<unknown>;
  deleteChild(args: { folderId: Id; childId: Id }): Promise<unknown>;
  accentColor(): string;
}

export const PASTE_REQUEST_NEEDS_FOLDER = "Select a folder to paste a request.";

function createdId(answer: unknown, what: "project" | "folder" | "request"): number {
  const id = readCreatedId(answer);
  if (id === null) throw new Error(`Could not read created ${what} id`);
  return id;
}

/** Pastes the item at the target; rejects with the message to show. */
export async function pasteClipboardItem(
  item: ClipboardItem,
  target: PasteTarget,
  tree: WorkspaceTree,
  operations: PasteOperations,
): Promise<void> {
  if (item.kind === "request") {
    if (target.kind !== "folder") throw new Error(PASTE_REQUEST_NEEDS_FOLDER);
    createdId(
      await operations.duplicateRequest({
        folderId: item.sourceFolderId,
        requestId: item.requestId,
        folder_id: target.folderId,
      }),
      "request",
    );
    return;
  }
  // The source as the clipboard remembers it: its place when copied.
  const source = item.parent;
  const sourceProject = source.kind === "project" ? source.projectId : findProjectIdOfFolder(tree, source.folderId);
  const undo: Array<() => Promise<unknown>> = [];
  const duplicateAtSource = async (parentId: Id | null) => {
    const copy = createdId(
      source.kind === "project"
        ? await operations.duplicateFolder({
            projectId: source.projectId,
            folderId: item.folderId,
            parent_id: parentId,
          })
        : await operations.duplicateChildFolder({
            folderId: source.folderId,
            childId: item.folderId,
            parent_id: parentId,
          }),
      "folder",
    );
    undo.push(() =>
      source.kind === "project"
        ? operations.deleteFolder({ projectId: source.projectId, folderId: copy })
        : operations.deleteChild({ folderId: source.folderId, childId: copy }),
    );
    return copy;
  };
  const moveCopy = async (copyId: Id, body: { parent_id: Id | null; project_id: Id }) => {
    if (source.kind === "project")
      await operations.updateFolder({ projectId: source.projectId, folderId: copyId, body });
    else await operations.updateChild({ folderId: source.folderId, childId: copyId, body });
  };

  try {
    if (target.kind === "workspace") {
      const projectId = createdId(
        await operations.createProject({
          name: findFolderInTree(tree, item.folderId)?.name || "Pasted folder",
          color: operations.accentColor(),
        }),
        "project",
      );
      undo.push(() => operations.deleteProject(projectId));
      const copy = await duplicateAtSource(null);
      await moveCopy(copy, { parent_id: null, project_id: projectId });
      return;
    }
    const parentId = target.kind === "folder" ? target.folderId : null;
    const targetProject = target.kind === "project" ? target.projectId : findProjectIdOfFolder(tree, target.folderId);
    const copy = await duplicateAtSource(parentId);
    if (targetProject !== null && (sourceProject === null || Number(targetProject) !== Number(sourceProject))) {
      await moveCopy(copy, { parent_id: parentId, project_id: targetProject });
    }
  } catch (error) {
    // Newest first: the copy, then the project made for it. The first failure is the one told.
    for (const step of undo.reverse()) await step().catch(() => undefined);
    throw error;
  }
}
