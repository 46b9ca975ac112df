// Creating and renaming tree items: the name dialogs a create opens, the request made at once
// in a folder (its tab shown while the service creates it), and the renames of every kind.
import { draftFromRequest, examplePayloadFromDraft, newRequestDraft, requestPayloadFromDraft } from "../request";
import { WorkspaceCache, sameId } from "../sync";
import {
  createdRequestId,
  findFolderInTree,
  findFolderParent,
  findProjectIdOfFolder,
  findRequestInTree,
} from "../tree";
import { attempt, fail, failText, type TreeEffects } from "./treeActionEffects";
import type { ReadTreeActionsDeps } from "./treeActionsDeps";

export function createAddAndRenameActions(read: ReadTreeActionsDeps, effects: TreeEffects) {
  const { expand, cachedTree, updateTree } = effects;

  const handleAddProject = () => {
    if (read().activeId != null) read().setNamePromptTarget({ kind: "project" });
  };
  const handleAddFolderToProject = (projectId: number) => read().setNamePromptTarget({ kind: "folder", projectId });
  const handleAddChildFolder = (folderId: number) => read().setNamePromptTarget({ kind: "childFolder", folderId });

  const handleAddRequest = async (folderId: number) => {
    const deps = read();
    const before = deps.workspace;
    const folder = before ? findFolderInTree(before, folderId) : null;
    const name = folder && typeof folder.name === "string" && folder.name ? folder.name : "New Request";
    const draft = newRequestDraft(name, "GET");
    const pendingId = `pending-${Date.now()}`;
    const projectId = before ? findProjectIdOfFolder(before, folderId) : null;
    expand(`folder:${folderId}`);
    deps.addTab({
      id: pendingId,
      title: name,
      request: draft,
      isDirty: false,
      folderId,
      ...(projectId != null ? { projectId } : {}),
      sourceExamples: [],
    });
    deps.setSelection(null);
    deps.restoreResponseState(null);
    let answer: unknown;
    try {
      answer = await deps.createRequestM.mutateAsync({
        folderId,
        payload: { ...requestPayloadFromDraft(draft) } as Record<string, unknown>,
      });
    } catch (error) {
      deps.closeTab(pendingId);
      return fail(error);
    }
    const id = createdRequestId(answer, before, cachedTree(), folderId, name);
    if (id === null) {
      deps.closeTab(pendingId);
      return failText("Request created but ID could not be read.");
    }
    // What was sent is saved; anything typed meanwhile stays unsaved.
    deps.setTabSaved(pendingId, id, name, { savedDraft: draft });
  };

  /** The example dialog for a request of the tree, opening the request first when asked. */
  const openExampleDialog = (requestId: number, openInEditor: boolean) => {
    const { workspace, activeTab, onSelectRequest, setNamePromptTarget } = read();
    const found = workspace ? findRequestInTree(workspace, requestId) : null;
    if (!found) return failText("Request not found.");
    const id = Number(found.request.id);
    const isActive = activeTab?.requestId != null && activeTab.exampleId == null && sameId(activeTab.requestId, id);
    if (openInEditor && !isActive) onSelectRequest({ requestId: id, folderId: found.folderId });
    setNamePromptTarget({
      kind: "example",
      requestId: id,
      folderId: found.folderId,
      payload: examplePayloadFromDraft(draftFromRequest(found.request)),
    });
  };

  const handleRenameProject = (projectId: number, name: string) =>
    attempt(
      () => read().updateProject.mutateAsync({ projectId, name }),
      "Project Updated",
      () =>
        updateTree((tree) => ({
          ...tree,
          projects: tree.projects.map((p) => (sameId(p.id, projectId) ? { ...p, name } : p)),
        })),
    );

  const handleRenameFolder = async (folderId: number, name: string) => {
    const { workspace, updateFolderM, updateChildM } = read();
    const parent = workspace ? findFolderParent(workspace, folderId) : null;
    if (!parent) return;
    await attempt(
      () =>
        parent.kind === "project"
          ? updateFolderM.mutateAsync({ projectId: parent.projectId, folderId, body: { name } })
          : updateChildM.mutateAsync({ folderId: parent.folderId, childId: folderId, body: { name } }),
      "Folder Updated",
      () => WorkspaceCache.renameFolderInTree(read().queryClient, read().activeId, folderId, name),
    );
  };

  const handleRenameRequest = (folderId: number, requestId: number, name: string) =>
    attempt(() => read().updateRequestM.mutateAsync({ folderId, requestId, body: { name } }), "Request Updated");

  const handleRenameExample = (requestId: number, exampleId: number, name: string) =>
    attempt(() => read().updateExampleM.mutateAsync({ requestId, exampleId, body: { name } }), "Example updated");

  return {
    handleAddProject,
    handleAddFolderToProject,
    handleAddChildFolder,
    handleAddRequest,
    openExampleDialog,
    handleRenameProject,
    handleRenameFolder,
    handleRenameRequest,
    handleRenameExample,
  };
}
