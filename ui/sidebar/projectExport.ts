// Exporting a project to a JSON file the member picks, then the exported-file dialog.
import { saveJsonFile, toast } from "../foundation";
import { findProjectInTree, projectExportFileName } from "../tree";
import { failText, messageOf } from "./treeActionEffects";
import type { ReadTreeActionsDeps } from "./treeActionsDeps";

export function createProjectExport(read: ReadTreeActionsDeps) {
  return async function exportProject(projectId: number): Promise<void> {
    const deps = read();
    const project = deps.workspace ? findProjectInTree(deps.workspace, projectId) : null;
    const projectName = project && typeof project.name === "string" ? project.name : null;
    try {
      const document = await deps.exportProjectM.mutateAsync(projectId);
      const saved = await saveJsonFile(projectExportFileName(projectName), document);
      if (saved.status === "cancelled") return;
      deps.setExportDonePath(saved.path);
      deps.setExportDoneProjectName(projectName ?? "project");
      deps.setExportDoneOpen(true);
      toast.success("Project exported");
    } catch (error) {
      failText(messageOf(error));
    }
  };
}
