// The name dialog's answer routed to the create or duplicate call of its target, with the
// expansion that shows the new item and the toast that announces it.
import { currentAccentColor, toast } from "../../foundation";
import { apiErrorText } from "../../service";
import { expansionKeysFor, type ExpansionKey } from "../../tree";
import type { NamePromptTarget } from "../../tree";
import type { WorkspaceLayoutProps } from "./layoutContract";

type SubmitDeps = Pick<
  WorkspaceLayoutProps,
  | "activeId"
  | "workspace"
  | "setExpanded"
  | "createProject"
  | "createFolderM"
  | "createChildM"
  | "createExampleM"
  | "duplicateRequestM"
  | "duplicateExampleM"
>;

/** Merges the keys into the expanded map; other keys stay as they are. */
function expand(deps: SubmitDeps, keys: Partial<Record<ExpansionKey, true>>) {
  deps.setExpanded((current) => ({ ...current, ...keys }));
}

async function run(target: NamePromptTarget, name: string, deps: SubmitDeps): Promise<string> {
  switch (target.kind) {
    case "project":
      await deps.createProject.mutateAsync({ name, color: currentAccentColor() });
      return "Project created";
    case "folder":
      await deps.createFolderM.mutateAsync({ projectId: target.projectId, name });
      expand(deps, { [`project:${target.projectId}` as const]: true });
      return "Folder created";
    case "childFolder":
      await deps.createChildM.mutateAsync({ folderId: target.folderId, name });
      expand(deps, { [`folder:${target.folderId}` as const]: true });
      return "Sub-folder created";
    case "example":
      await deps.createExampleM.mutateAsync({ requestId: target.requestId, payload: { ...target.payload, name } });
      if (deps.workspace && target.folderId != null)
        expand(deps, expansionKeysFor(deps.workspace, target.folderId, target.requestId));
      return "Example saved";
    case "duplicate-request":
      await deps.duplicateRequestM.mutateAsync({
        folderId: target.folderId,
        requestId: target.requestId,
        body: { name, folder_id: target.folderId },
      });
      return "Request duplicated";
    case "duplicate-example":
      await deps.duplicateExampleM.mutateAsync({
        requestId: target.requestId,
        exampleId: target.exampleId,
        body: { name, request_id: target.requestId },
      });
      return "Example duplicated";
  }
}

/**
 * Submits a name. Without a target or an active workspace it does nothing (the dialog closes);
 * a failure shows its toast and is passed on, so the dialog stays open with the typed name.
 */
export async function submitNamePrompt(target: NamePromptTarget | null, name: string, deps: SubmitDeps): Promise<void> {
  if (!target || deps.activeId === null) return;
  let success: string;
  try {
    success = await run(target, name, deps);
  } catch (error) {
    toast.error(apiErrorText(error));
    throw error;
  }
  toast.success(success);
}
