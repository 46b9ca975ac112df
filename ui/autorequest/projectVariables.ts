// The variables a run substitutes: those of the project being run, as enabled on this machine,
// whichever project the window shows.
import { disabledIdsFor, projectVariables, readDisabledVariables } from "../environments";
import type { KeyValueStorage } from "../foundation";
import type { Environment } from "../request";
import type { WorkspaceTree } from "../service";
import { sameId } from "../sync";

export function enabledVariablesOfProject(
  workspace: WorkspaceTree | null | undefined,
  workspaceId: number | string | null | undefined,
  projectId: number | string,
  storage: KeyValueStorage | undefined,
): Environment[] {
  const project = workspace?.projects.find((p) => sameId(p.id, projectId)) ?? null;
  const disabled = disabledIdsFor(readDisabledVariables(storage), workspaceId, projectId);
  return projectVariables(project).filter((variable) => !disabled.includes(variable.id));
}
