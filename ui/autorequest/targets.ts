// What a run sends: every saved request of one project, root folders in order, each folder's
// own requests before its child folders.
import type { Folder, ServiceRequest, WorkspaceTree } from "../service";
import { sameId, toNumericId } from "../sync";

export interface AutoRequestTarget {
  requestId: number;
  /** The folder that holds the request. */
  folderId: number;
  projectId: number;
  request: ServiceRequest;
}

const asNumber = (id: unknown) => toNumericId(id) ?? Number.NaN;

export function autoRequestTargets(
  workspace: WorkspaceTree | null | undefined,
  projectId: number | string | null | undefined,
): AutoRequestTarget[] {
  const project = workspace?.projects.find((p) => sameId(p.id, projectId));
  if (!project) return [];
  const targets: AutoRequestTarget[] = [];
  const visit = (folder: Folder) => {
    for (const request of folder.requests) {
      targets.push({
        requestId: asNumber(request.id),
        folderId: asNumber(folder.id),
        projectId: asNumber(project.id),
        request,
      });
    }
    folder.children.forEach(visit);
  };
  project.folders.forEach(visit);
  return targets;
}
