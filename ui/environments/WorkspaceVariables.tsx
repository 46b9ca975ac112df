// What every variable input of the workspace window reads and calls: the project's variables,
// and the service's create and update for those that save and add on the spot. Both are bound
// to the active workspace and the project in view, so they never disagree about the project.
import type { ReactNode } from "react";
import { EnvironmentProvider, type Environment } from "../request";
import { VariableServiceProvider } from "./VariableServiceProvider";

type Id = number | string;

export interface WorkspaceVariablesProps {
  workspaceId: Id | null | undefined;
  projectId: number | null;
  /** The enabled variables. */
  environments: Environment[];
  allEnvironments: Environment[];
  children: ReactNode;
}

export function WorkspaceVariables({
  workspaceId,
  projectId,
  environments,
  allEnvironments,
  children,
}: WorkspaceVariablesProps) {
  return (
    <VariableServiceProvider workspaceId={workspaceId} projectId={projectId}>
      <EnvironmentProvider environments={environments} allEnvironments={allEnvironments} projectId={projectId}>
        {children}
      </EnvironmentProvider>
    </VariableServiceProvider>
  );
}
