// The sidebar's tree as the flat list of rows it draws (one virtualised list), after the search
// filter: a search keeps matching items with their ancestors and expands every kept container.
import type { Example, Folder, Project, ServiceRequest as Request, WorkspaceTree } from "../service";
import { sortRequests } from "../service";
import type { ExpansionKey } from "./selection";

type ExpandedMap = Partial<Record<ExpansionKey, boolean>>;

export type TreeRow =
  | {
      kind: "project";
      key: string;
      depth: number;
      project: Project;
      projectId: number;
      color: string | null;
      expanded: boolean;
    }
  | {
      kind: "folder";
      key: string;
      depth: number;
      folder: Folder;
      folderId: number;
      color: string | null;
      expanded: boolean;
    }
  | {
      kind: "request";
      key: string;
      depth: number;
      request: Request;
      requestId: number;
      folderId: number;
      siblings: number;
      expanded: boolean;
    }
  | {
      kind: "example";
      key: string;
      depth: number;
      example: Example;
      exampleId: number;
      request: Request;
      requestId: number;
      folderId: number;
    }
  | { kind: "placeholder"; key: string; depth: number; text: string };

const lower = (value: unknown) => (typeof value === "string" ? value.toLowerCase() : "");

export const isSearching = (search: string) => search.trim() !== "";

function filterFolder(folder: Folder, needle: string): Folder | null {
  const children = folder.children
    .map((child) => filterFolder(child, needle))
    .filter((child): child is Folder => child !== null);
  const requests = folder.requests.filter((r) => lower(r.name).includes(needle) || lower(r.url).includes(needle));
  if (!lower(folder.name).includes(needle) && children.length === 0 && requests.length === 0) return null;
  return { ...folder, children, requests };
}

/** The tree that a search text keeps (the tree itself while the text is blank). */
export function filterWorkspaceTree(tree: WorkspaceTree, search: string): WorkspaceTree {
  if (!isSearching(search)) return tree;
  const needle = search.toLowerCase();
  const projects: Project[] = [];
  for (const project of tree.projects) {
    const folders = project.folders.map((f) => filterFolder(f, needle)).filter((f): f is Folder => f !== null);
    if (folders.length > 0 || lower(project.name).includes(needle)) projects.push({ ...project, folders });
  }
  return { ...tree, projects };
}

export function projectColor(project: Project): string | null {
  return typeof project.color === "string" && project.color.trim() !== "" ? project.color.trim() : null;
}

/**
 * The rows of a (filtered) tree. While searching every project and folder shows expanded;
 * otherwise the expansion map decides.
 */
export function treeRows(tree: WorkspaceTree, expanded: ExpandedMap, searching: boolean): TreeRow[] {
  const rows: TreeRow[] = [];
  const open = (key: ExpansionKey) => searching || expanded[key] === true;
  const addFolder = (folder: Folder, depth: number, color: string | null) => {
    const folderId = Number(folder.id);
    const isOpen = open(`folder:${folderId}`);
    rows.push({ kind: "folder", key: `folder:${folderId}`, depth, folder, folderId, color, expanded: isOpen });
    if (!isOpen) return;
    for (const child of folder.children) addFolder(child, depth + 1, color);
    const requests = sortRequests(folder.requests);
    for (const request of requests) {
      const requestId = Number(request.id);
      const reqOpen = expanded[`req:${requestId}`] === true && request.examples.length > 0;
      rows.push({
        kind: "request",
        key: `request:${requestId}`,
        depth: depth + 1,
        request,
        requestId,
        folderId,
        siblings: requests.length,
        expanded: reqOpen,
      });
      if (!reqOpen) continue;
      for (const example of request.examples) {
        rows.push({
          kind: "example",
          key: `example:${String(example.id)}`,
          depth: depth + 2,
          example,
          exampleId: Number(example.id),
          request,
          requestId,
          folderId,
        });
      }
    }
    if (folder.children.length === 0 && requests.length === 0)
      rows.push({ kind: "placeholder", key: `empty:${folderId}`, depth: depth + 1, text: "empty folder" });
  };
  for (const project of tree.projects) {
    const projectId = Number(project.id);
    const color = projectColor(project);
    const isOpen = open(`project:${projectId}`);
    rows.push({ kind: "project", key: `project:${projectId}`, depth: 0, project, projectId, color, expanded: isOpen });
    if (!isOpen) continue;
    for (const folder of project.folders) addFolder(folder, 1, color);
    if (project.folders.length === 0)
      rows.push({ kind: "placeholder", key: `nofolders:${projectId}`, depth: 1, text: "no folders yet" });
  }
  return rows;
}
