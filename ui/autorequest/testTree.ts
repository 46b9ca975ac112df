// Small workspace trees for the runner's tests, read through the service's own normaliser.
import { normalizeWorkspaceTree, type WorkspaceTree } from "../service";

export interface RequestSpec {
  id: number;
  name?: string;
  method?: string;
  url?: string;
  order?: number;
  [member: string]: unknown;
}
export interface FolderSpec {
  id: number;
  requests?: RequestSpec[];
  children?: FolderSpec[];
}

const folder = (spec: FolderSpec): unknown => ({
  id: spec.id,
  name: "F" + spec.id,
  children: (spec.children ?? []).map(folder),
  requests: (spec.requests ?? []).map((r, index) => ({ name: "r" + r.id, method: "GET", url: "http://h.test/" + r.id, order: index + 1, examples: [], ...r })),
});

export function testTree(projects: { id: number; folders: FolderSpec[]; environments?: { id: number; name: string; value: string }[] }[]): WorkspaceTree {
  return normalizeWorkspaceTree({
    id: 1,
    name: "W",
    projects: projects.map((p) => ({ id: p.id, name: "P" + p.id, environments: p.environments ?? [], folders: p.folders.map(folder) })),
  });
}
