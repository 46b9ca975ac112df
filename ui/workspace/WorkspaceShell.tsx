// Placeholder for the workspace window (header, sidebar, request area), which the workspace
// layout replaces. It keeps the one rule the root gate relies on: while bootstrapping the
// loading overlay covers it.
import { AppLoadingOverlay } from "../foundation";

export interface WorkspaceShellProps {
  isBootstrapping?: boolean;
}

export function WorkspaceShell({ isBootstrapping = false }: WorkspaceShellProps) {
  return (
    <div className="pm-app fixed inset-0 flex flex-col" data-placeholder="workspace-window">
      {isBootstrapping && <AppLoadingOverlay />}
    </div>
  );
}
