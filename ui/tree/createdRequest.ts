// Which saved request a new request's pending tab becomes. The id must be one the tree did not
// hold before the create call: a tab bound to an older request would show, and on save
// overwrite, another request.
import type { WorkspaceTree } from "../service";
import { readCreatedId } from "../sync";
import { findFolderInTree, idsUnderProject } from "./lookups";
import { parsePositiveId } from "./selection";

function requestIds(tree: WorkspaceTree | null): Set<number> {
  const ids = new Set<number>();
  for (const project of tree?.projects ?? [])
    for (const id of idsUnderProject(tree as WorkspaceTree, project.id).requestIds) ids.add(id);
  return ids;
}

/**
 * The created id from the service's answer; when the answer names none (or one that existed
 * before), the highest new id among the folder's requests of that name in the cached tree.
 */
export function createdRequestId(
  answer: unknown,
  before: WorkspaceTree | null,
  after: WorkspaceTree | null,
  folderId: number,
  name: string,
): number | null {
  const existed = requestIds(before);
  const answered = readCreatedId(answer);
  if (answered !== null && !existed.has(answered)) return answered;
  const folder = after ? findFolderInTree(after, folderId) : null;
  let best: number | null = null;
  for (const request of folder?.requests ?? []) {
    const id = parsePositiveId(request.id);
    if (id === null || existed.has(id) || request.name !== name) continue;
    if (best === null || id > best) best = id;
  }
  return best;
}
