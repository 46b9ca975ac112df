// What the overview pages count and list, read from the cached workspace tree (the pages
// themselves change nothing).
import type { Folder, Project, ServiceRequest, WorkspaceTree } from "../service";

export const ACCENT_COLOR = "var(--pm-orange)";

/** One saved request of the workspace overview, with where it lives. */
export interface WorkspaceRequestEntry {
  request: ServiceRequest;
  folderId: Folder["id"];
  folderName: string;
  projectName: string;
  projectColor: string;
}

export interface WorkspaceCounts {
  projects: number;
  folders: number;
  requests: number;
  environments: number;
}

/** A project's trimmed colour, else the accent colour. */
export function projectColor(project: Project): string {
  return (typeof project.color === "string" && project.color.trim()) || ACCENT_COLOR;
}

/** Every request of the workspace: projects in order, each root folder depth-first, own requests before sub-folders. */
export function flattenWorkspaceRequests(workspace: WorkspaceTree): WorkspaceRequestEntry[] {
  const entries: WorkspaceRequestEntry[] = [];
  for (const project of workspace.projects) {
    const [projectName, color] = [project.name, projectColor(project)];
    const visit = (folder: Folder) => {
      for (const request of folder.requests)
        entries.push({ request, folderId: folder.id, folderName: folder.name, projectName, projectColor: color });
      folder.children.forEach(visit);
    };
    project.folders.forEach(visit);
  }
  return entries;
}

/** The requests of all the folder's sub-folders at every depth (its own not included). */
export function nestedRequestCount(folder: Folder): number {
  return folder.children.reduce((sum, child) => sum + child.requests.length + nestedRequestCount(child), 0);
}

/** A project's requests at every depth. */
export function projectRequestCount(project: Project): number {
  return project.folders.reduce((sum, folder) => sum + folder.requests.length + nestedRequestCount(folder), 0);
}

const folderCount = (folders: Folder[]): number =>
  folders.reduce((sum, folder) => sum + 1 + folderCount(folder.children), 0);

export function workspaceCounts(workspace: WorkspaceTree): WorkspaceCounts {
  const projectVariables = workspace.projects.reduce((sum, project) => sum + project.environments.length, 0);
  return {
    projects: workspace.projects.length,
    folders: workspace.projects.reduce((sum, project) => sum + folderCount(project.folders), 0),
    requests: flattenWorkspaceRequests(workspace).length,
    environments: projectVariables || workspace.environments.length,
  };
}

/** "1 request", "0 requests", "3 sub-folders". */
export function countText(count: number, noun: string): string {
  return `${count} ${noun}${count === 1 ? "" : "s"}`;
}

/** The line under a folder: its own requests and its direct sub-folders. */
export function folderContentsText(folder: Folder): string {
  return `${countText(folder.requests.length, "request")} · ${countText(folder.children.length, "sub-folder")}`;
}

/** A request's stored name as text. */
export function requestName(request: ServiceRequest): string {
  return typeof request.name === "string" ? request.name : String(request.name ?? "");
}
