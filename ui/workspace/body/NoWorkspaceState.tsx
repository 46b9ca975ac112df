// The body with no workspace selected: one way on, creating a workspace. The header's switcher
// answers the window event with its create prompt.
import { Briefcase } from "lucide-react";
import { Button } from "../../foundation";

export const OPEN_CREATE_WORKSPACE_EVENT = "quvo-open-create-workspace";

export function openCreateWorkspace(): void {
  window.dispatchEvent(new CustomEvent(OPEN_CREATE_WORKSPACE_EVENT));
}

export function NoWorkspaceState() {
  return (
    <div className="flex h-full min-h-0 flex-1 items-center justify-center bg-pm-bg-2 p-8" data-slot="no-workspace">
      <div className="flex max-w-sm flex-col items-center gap-3 text-center">
        <div className="flex h-12 w-12 items-center justify-center rounded-xl bg-primary-50 text-pm-orange">
          <Briefcase size={22} aria-hidden="true" />
        </div>
        <h2 className="text-base font-semibold text-pm-text">No workspace selected</h2>
        <p className="text-sm text-pm-muted">Create a workspace to start organizing your requests.</p>
        <Button color="primary" size="sm" onPress={openCreateWorkspace}>
          Create workspace
        </Button>
      </div>
    </div>
  );
}
