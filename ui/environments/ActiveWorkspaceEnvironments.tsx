// What inputs outside a project's window read as variables: the first project's of the active
// workspace's cached tree, else the tree's own, else none. The workspace window's own provider,
// mounted inside this one, takes precedence.
import { useMemo, type ReactNode } from "react";
import { EnvironmentProvider, type Environment } from "../request";
import { useWorkspaceTree, type WorkspaceTree } from "../service";
import { useActiveWorkspace } from "../sync";
import { toVariables } from "./useEnvironmentState";

export function fallbackVariables(tree: WorkspaceTree | null | undefined): Environment[] {
  return toVariables(tree?.projects[0]?.environments ?? tree?.environments ?? []);
}

export function ActiveWorkspaceEnvironments({ children }: { children: ReactNode }) {
  const { activeId } = useActiveWorkspace();
  const tree = useWorkspaceTree(activeId).data;
  const variables = useMemo(() => fallbackVariables(tree), [tree]);
  return (
    <EnvironmentProvider environments={variables} projectId={null}>
      {children}
    </EnvironmentProvider>
  );
}
