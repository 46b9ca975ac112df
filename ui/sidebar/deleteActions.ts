// Deleting tree items once the member confirmed: the service call, then the tabs of what went
// closed (the selection following the new active tab) and a selection of it cleared.
import { sameId } from "../sync";
import { TabStore, selectionForTab } from "../tabs";
import { findFolderInTree, idsUnderFolder, idsUnderProject, type FolderParent } from "../tree";
import { attempt, type TreeEffects } from "./treeActionEffects";
import type { ReadTreeActionsDeps } from "./treeActionsDeps";

const NOTHING_UNDER = () => ({ requestIds: new Set<number>(), folderIds: new Set<number>() });

export function createDeleteActions(read: ReadTreeActionsDeps, effects: TreeEffects) {
  const { updateTree, closeTabs, clearSelectionIf } = effects;

  const handleDeleteProject = (projectId: number) => {
    const { workspace } = read();
    const under = workspace ? idsUnderProject(workspace, projectId) : NOTHING_UNDER();
    return attempt(
      () => read().deleteProject.mutateAsync(projectId),
      "Project deleted",
      () => {
        updateTree((tree) => ({ ...tree, projects: tree.projects.filter((p) => !sameId(p.id, projectId)) }));
        clearSelectionIf((s) => s.kind === "project" && sameId(s.projectId, projectId));
        // The project's tabs all go: a tab of another project becomes active.
        closeTabs(
          (tab) =>
            (tab.requestId != null && under.requestIds.has(Number(tab.requestId))) ||
            (tab.folderId != null && under.folderIds.has(Number(tab.folderId))),
          { anyProject: true },
        );
      },
    );
  };

  const handleDeleteFolder = (folderId: number, parent: FolderParent) => {
    const { workspace, deleteFolderM, deleteChildM } = read();
    const folder = workspace ? findFolderInTree(workspace, folderId) : null;
    const under = folder ? idsUnderFolder(folder) : { ...NOTHING_UNDER(), folderIds: new Set<number>([folderId]) };
    return attempt(
      () =>
        parent.kind === "project"
          ? deleteFolderM.mutateAsync({ projectId: parent.projectId, folderId })
          : deleteChildM.mutateAsync({ folderId: parent.folderId, childId: folderId }),
      "Folder deleted",
      () => {
        clearSelectionIf((s) => s.kind === "folder" && sameId(s.folderId, folderId));
        closeTabs((tab) => tab.requestId != null && under.requestIds.has(Number(tab.requestId)));
      },
    );
  };

  const handleDeleteRequest = (folderId: number, requestId: number) =>
    attempt(
      () => read().deleteRequestM.mutateAsync({ folderId, requestId }),
      "Request deleted",
      () => closeTabs((tab) => tab.requestId != null && sameId(tab.requestId, requestId)),
    );

  const handleDeleteExample = ({ requestId, exampleId }: { folderId: number; requestId: number; exampleId: number }) =>
    attempt(
      () => read().deleteExampleM.mutateAsync({ requestId, exampleId }),
      "Example deleted",
      () => {
        closeTabs((tab) => tab.exampleId != null && sameId(tab.exampleId, exampleId));
        const { tabs, activeTabId } = TabStore.getState();
        read().setSelection(selectionForTab(tabs.find((t) => t.id === activeTabId)));
      },
    );

  return { handleDeleteProject, handleDeleteFolder, handleDeleteRequest, handleDeleteExample };
}
