// The workspace window: the controller's values and actions, laid out. While the root gate is
// still loading the workspace list, the loading overlay covers it.
import { useWorkspaceController } from "./body";
import { WorkspaceLayout } from "./layout/WorkspaceLayout";

export interface WorkspaceShellProps {
  isBootstrapping?: boolean;
}

export function WorkspaceShell({ isBootstrapping = false }: WorkspaceShellProps) {
  const controller = useWorkspaceController({ isBootstrapping });
  return <WorkspaceLayout {...controller} />;
}
