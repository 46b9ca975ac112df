// Small workspace trees for the runner's tests, read through the service's own normaliser.
import { normalizeWorkspaceTree, type WorkspaceTree } from "../service";

export interface RequestShape {
  id: number;
  name?: string;
  method?: string;
  url?: string;
  order?: number;
  [member: string]: unknown;
}
export interface FolderShape {
  id: number;
  requests?: RequestShape[];
  children?: FolderShape[];
}

const folder = (shape: FolderShape): unknown => ({
  id: shape.id,
  name: "F" + shape.id,
  children: (shape.children ?? []).map(folder),
  requests: (shape.requests ?? []).map((r, index) => ({
    name: "r" + r.id,
    method: "GET",
    url: "http://h.test/" + r.id,
    order: index + 1,
    examples: [],
    ...r,
  })),
});

export function testTree(
  projects: { id: number; folders: FolderShape[]; environments?: { id: number; name: string; value: string }[] }[],
): WorkspaceTree {
  return normalizeWorkspaceTree({
    id: 1,
    name: "W",
    projects: projects.map((p) => ({
      id: p.id,
      name: "P" + p.id,
      environments: p.environments ?? [],
      folders: p.folders.map(folder),
    })),
  });
}
