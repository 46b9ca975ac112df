// The behaviour behind the sidebar tree and the workspace window's tree dialogs: create, rename,
// move, duplicate, delete, copy, paste and export, keeping the open tabs and the tree's
// selection in step with each change. A plain controller: it reads its dependencies (the shown
// tree, the selection, the tab operations, the mutations) afresh at every call through `read`,
// so it is made once and tested without React; `useTreeActions` binds it.
import type { QueryClient } from "@tanstack/react-query";
import { currentAccentColor, saveJsonFile, toast } from "../foundation";
import { draftFromRequest, examplePayloadFromDraft, newRequestDraft, requestPayloadFromDraft } from "../request";
import { apiErrorText, workspaceTreeKey, type RecordId, type WorkspaceTree } from "../service";
import { WorkspaceCache, sameId, type WorkspaceData } from "../sync";
import { TabStore, selectionForTab, type NewTab, type OpenTab, type TabStoreState } from "../tabs";
import {
  clipboardItemForFolder,
  clipboardItemForRequest,
  createdRequestId,
  deleteIntentForNode,
  findFolderInTree,
  findFolderParent,
  findProjectIdOfFolder,
  findProjectInTree,
  findRequestInTree,
  getClipboardItem,
  hasClipboardItem,
  idsUnderFolder,
  idsUnderProject,
  pasteClipboardItem,
  projectExportFileName,
  setClipboardItem,
  treeItemKey,
  type DragItem,
  type DropTarget,
  type ExpansionKey,
  type FolderParent,
  type NamePromptTarget,
  type PasteTarget,
  type TreeAction,
  type TreeDeleteIntent,
  type TreeNode,
  type TreeSelection,
} from "../tree";
import { closeTabsWhere, patchTabsWhere } from "./tabEffects";

/** The window event that opens a row's inline name editor; detail {key: TreeItemKey}. */
export const TREE_RENAME_EVENT = "quvo-tree-rename";

type Expanded = Partial<Record<ExpansionKey, boolean>>;

type Mutations = Pick<
  WorkspaceData,
  | "createProject"
  | "createFolderM"
  | "createChildM"
  | "createExampleM"
  | "createRequestM"
  | "updateProject"
  | "updateFolderM"
  | "updateChildM"
  | "updateRequestM"
  | "updateExampleM"
  | "deleteProject"
  | "deleteFolderM"
  | "deleteChildM"
  | "deleteRequestM"
  | "deleteExampleM"
  | "duplicateFolderM"
  | "duplicateChildFolderM"
  | "duplicateRequestM"
  | "duplicateExampleM"
  | "exportProjectM"
  | "reorderRequests"
>;

export interface TreeActionsInput extends Mutations {
  activeId: RecordId | null;
  workspace: WorkspaceTree | null;
  queryClient: QueryClient;
  selection: TreeSelection;
  setSelection: (selection: TreeSelection) => void;
  setExpanded: (update: (map: Expanded) => Expanded) => void;
  activeTab: OpenTab | null | undefined;
  replaceTabs: TabStoreState["replaceTabs"];
  addTab: (tab: NewTab) => void;
  closeTab: (tabId: string) => void;
  setTabSaved: TabStoreState["setTabSaved"];
  restoreResponseState: (tab: OpenTab | null) => void;
  onSelectRequest: (ref: { requestId: number; folderId: number }) => void;
  setImportOpen: (open: boolean) => void;
  setExportDoneOpen: (open: boolean) => void;
  setExportDonePath: (path: string | null) => void;
  setExportDoneProjectName: (name: string | null) => void;
}

/** What the controller reads: the caller's input and the two pending dialogs it sets. */
export interface TreeActionsDeps extends TreeActionsInput {
  setNamePromptTarget: (target: NamePromptTarget | null) => void;
  setTreeDeleteIntent: (intent: TreeDeleteIntent | null) => void;
}

const fail = (error: unknown) => void toast.error(apiErrorText(error));
const failText = (text: string) => void toast.error(text);
const messageOf = (error: unknown) => (error instanceof Error && error.message ? error.message : apiErrorText(error));

/**
 * The shape every change shares: one service call; when it succeeds, its effects on the cache,
 * the tabs and the selection, then its toast; when it fails, the failure's toast and nothing else.
 */
async function attempt(
  call: () => Promise<unknown>,
  success: string,
  effects: () => void = () => {},
  onError: (error: unknown) => void = fail,
): Promise<void> {
  try {
    await call();
  } catch (error) {
    onError(error);
    return;
  }
  effects();
  toast.success(success);
}

/** The project of a folder, as a tab's field: a tab moved with its request follows it there. */
function projectOf(tree: WorkspaceTree, folderId: number): { projectId?: number } {
  const projectId = findProjectIdOfFolder(tree, folderId);
  return projectId != null ? { projectId } : {};
}

/** The selection form of a non-workspace node. */
function nodeSelection(node: Exclude<TreeNode, { type: "workspace" }>): TreeSelection {
  switch (node.type) {
    case "project":
      return { kind: "project", projectId: node.projectId };
    case "folder":
      return { kind: "folder", folderId: node.folderId };
    case "request":
      return { kind: "request", requestId: node.requestId, folderId: node.folderId };
    case "example":
      return { kind: "example", exampleId: node.exampleId, requestId: node.requestId, folderId: node.folderId };
  }
}

const NOTHING_UNDER = () => ({ requestIds: new Set<number>(), folderIds: new Set<number>() });

export function createTreeActionsController(read: () => TreeActionsDeps) {
  const expand = (...keys: ExpansionKey[]) =>
    read().setExpanded((map) => ({ ...map, ...Object.fromEntries(keys.map((k) => [k, true])) }));
  const refetchTree = () => {
    const { activeId, queryClient } = read();
    if (activeId != null) void queryClient.invalidateQueries({ queryKey: workspaceTreeKey(activeId) });
  };
  const cachedTree = () => {
    const { activeId, queryClient } = read();
    return activeId != null
      ? (queryClient.getQueryData<WorkspaceTree | null>(workspaceTreeKey(activeId)) ?? null)
      : null;
  };
  const updateTree = (update: (tree: WorkspaceTree) => WorkspaceTree) =>
    WorkspaceCache.updateWorkspaceTree(read().queryClient, read().activeId, update);

  /** Closes the tabs `closes` picks; when the active tab went, the selection follows the new one. */
  const closeTabs = (closes: (tab: OpenTab) => boolean, options?: { anyProject?: boolean }) => {
    const { tabs, activeTabId } = TabStore.getState();
    const after = closeTabsWhere(tabs, activeTabId, closes, options);
    if (after.tabs.length === tabs.length) return;
    read().replaceTabs(after.tabs, after.activeTabId);
    if (after.selection !== undefined) read().setSelection(after.selection);
  };
  /** Gives the tabs `picks` chooses the patch; the active tab stays. */
  const patchTabs = (picks: (tab: OpenTab) => boolean, patch: Partial<OpenTab>) => {
    const { tabs, activeTabId } = TabStore.getState();
    read().replaceTabs(patchTabsWhere(tabs, picks, patch), activeTabId);
  };
  /** Clears the selection when `names` says it names the item that went. */
  const clearSelectionIf = (names: (selection: NonNullable<TreeSelection>) => boolean) => {
    const { selection, setSelection } = read();
    if (selection && names(selection)) setSelection(null);
  };

  // ---- create -------------------------------------------------------------------------------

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

  // ---- rename -------------------------------------------------------------------------------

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

  // ---- delete -------------------------------------------------------------------------------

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

  // ---- move ---------------------------------------------------------------------------------

  // The cache shows the move at once. A refused move leaves it showing a place the item is not
  // in: the tree is fetched again.
  const moveFailed = (error: unknown) => {
    fail(error);
    refetchTree();
  };
  const moved = (call: () => Promise<unknown>, success: string) => attempt(call, success, undefined, moveFailed);

  const moveFolder = (
    tree: WorkspaceTree,
    activeId: RecordId,
    dragged: Extract<DragItem, { kind: "folder" }>,
    target: DropTarget,
  ) => {
    const { queryClient, updateFolderM, updateChildM } = read();
    const parent = findFolderParent(tree, dragged.folderId);
    if (!parent) return;
    const sourceProject = parent.kind === "project" ? parent.projectId : findProjectIdOfFolder(tree, parent.folderId);
    let body: { parent_id: number | null; project_id: number };
    if (target.kind === "project") {
      WorkspaceCache.moveFolder(queryClient, activeId, dragged.folderId, {
        kind: "project",
        projectId: target.projectId,
      });
      expand(`project:${target.projectId}`);
      body = { parent_id: null, project_id: target.projectId };
    } else {
      const into =
        target.kind === "folder"
          ? target.folderId
          : (findRequestInTree(tree, target.requestId)?.folderId ?? target.folderId);
      const project = findProjectIdOfFolder(tree, into);
      if (project === null) return;
      WorkspaceCache.moveFolder(queryClient, activeId, dragged.folderId, { kind: "folder", parentFolderId: into });
      expand(`folder:${into}`);
      body = { parent_id: into, project_id: project };
    }
    return moved(
      () =>
        parent.kind === "project"
          ? updateFolderM.mutateAsync({
              projectId: sourceProject ?? parent.projectId,
              folderId: dragged.folderId,
              body,
            })
          : updateChildM.mutateAsync({ folderId: parent.folderId, childId: dragged.folderId, body }),
      "Folder moved",
    );
  };

  const moveRequest = (
    tree: WorkspaceTree,
    activeId: RecordId,
    dragged: Extract<DragItem, { kind: "request" }>,
    target: DropTarget,
  ) => {
    if (target.kind !== "folder") return;
    const { queryClient, selection, setSelection } = read();
    const from = findRequestInTree(tree, dragged.requestId)?.folderId ?? dragged.folderId;
    WorkspaceCache.moveRequest(queryClient, activeId, dragged.requestId, target.folderId);
    expand(`folder:${target.folderId}`);
    patchTabs((t) => t.requestId != null && sameId(t.requestId, dragged.requestId), {
      folderId: target.folderId,
      ...projectOf(tree, target.folderId),
    });
    if (
      selection &&
      selection.kind !== "project" &&
      selection.kind !== "folder" &&
      sameId(selection.requestId, dragged.requestId)
    ) {
      setSelection({ ...selection, folderId: target.folderId });
    }
    return moved(
      () =>
        read().updateRequestM.mutateAsync({
          folderId: from,
          requestId: dragged.requestId,
          body: { folder_id: target.folderId },
        }),
      "Request moved",
    );
  };

  const moveExample = (
    tree: WorkspaceTree,
    activeId: RecordId,
    dragged: Extract<DragItem, { kind: "example" }>,
    target: DropTarget,
  ) => {
    if (target.kind !== "request") return;
    const { queryClient, selection, setSelection } = read();
    const toFolder = findRequestInTree(tree, target.requestId)?.folderId ?? target.folderId;
    WorkspaceCache.moveExample(queryClient, activeId, dragged.exampleId, dragged.requestId, target.requestId);
    expand(`req:${target.requestId}`);
    patchTabs((t) => t.exampleId != null && sameId(t.exampleId, dragged.exampleId), {
      requestId: target.requestId,
      folderId: toFolder,
      ...projectOf(tree, toFolder),
    });
    if (selection?.kind === "example" && sameId(selection.exampleId, dragged.exampleId)) {
      setSelection({ kind: "example", exampleId: dragged.exampleId, requestId: target.requestId, folderId: toFolder });
    }
    return moved(
      () =>
        read().updateExampleM.mutateAsync({
          requestId: dragged.requestId,
          exampleId: dragged.exampleId,
          body: { request_id: target.requestId },
        }),
      "Example moved",
    );
  };

  const handleMoveTreeItem = async (dragged: DragItem, target: DropTarget) => {
    const { workspace: tree, activeId } = read();
    if (!tree || activeId == null) return;
    if (dragged.kind === "folder") await moveFolder(tree, activeId, dragged, target);
    else if (dragged.kind === "request") await moveRequest(tree, activeId, dragged, target);
    else await moveExample(tree, activeId, dragged, target);
  };

  const handleReorderRequests = (folderId: number, ids: number[]) => read().reorderRequests(folderId, ids);

  // ---- copy and paste -----------------------------------------------------------------------

  const copyItem = (target: TreeSelection | TreeNode): boolean => {
    const { workspace } = read();
    if (!target || !workspace) return false;
    const kind = "kind" in target ? target.kind : target.type;
    if (kind === "project") {
      failText("Projects cannot be copied. Copy a folder or request instead.");
      return true;
    }
    const item =
      kind === "request" && "requestId" in target
        ? clipboardItemForRequest(workspace, target.requestId)
        : kind === "folder" && "folderId" in target
          ? clipboardItemForFolder(workspace, target.folderId)
          : null;
    if (!item) return false;
    setClipboardItem(item);
    toast.success(item.kind === "request" ? "Request copied" : "Folder copied");
    return true;
  };

  const handleCopySelection = () => copyItem(read().selection);

  /** Where a paste lands when nothing more precise was aimed at. */
  const fallbackPasteTarget = (): PasteTarget => {
    const { selection, activeTab } = read();
    if (selection?.kind === "folder") return { kind: "folder", folderId: selection.folderId };
    if (selection?.kind === "project") return { kind: "project", projectId: selection.projectId };
    if (selection) return { kind: "folder", folderId: selection.folderId };
    if (activeTab?.folderId != null) return { kind: "folder", folderId: activeTab.folderId };
    return { kind: "workspace" };
  };

  const pasteInto = async (target: PasteTarget | null) => {
    const deps = read();
    const item = getClipboardItem();
    const tree = deps.workspace;
    if (!item || !target || !tree || deps.activeId == null)
      return failText("Select a folder or project to paste into.");
    try {
      await pasteClipboardItem(item, target, tree, {
        duplicateRequest: ({ folderId, requestId, folder_id }) =>
          deps.duplicateRequestM.mutateAsync({ folderId, requestId, body: { folder_id } }),
        createProject: (body) => deps.createProject.mutateAsync(body),
        duplicateFolder: (args) => deps.duplicateFolderM.mutateAsync(args),
        duplicateChildFolder: (args) => deps.duplicateChildFolderM.mutateAsync(args),
        updateFolder: (args) => deps.updateFolderM.mutateAsync(args),
        updateChild: (args) => deps.updateChildM.mutateAsync(args),
        deleteProject: (projectId) => deps.deleteProject.mutateAsync(projectId),
        deleteFolder: (args) => deps.deleteFolderM.mutateAsync(args),
        deleteChild: (args) => deps.deleteChildM.mutateAsync(args),
        accentColor: currentAccentColor,
      });
    } catch (error) {
      // What the service holds after the paste took back its steps.
      refetchTree();
      return failText(messageOf(error));
    }
    refetchTree();
    toast.success("Pasted");
  };

  const handlePasteSelection = (): boolean => {
    if (!hasClipboardItem()) return false;
    void pasteInto(fallbackPasteTarget());
    return true;
  };

  const pasteTargetForNode = (node: TreeNode): PasteTarget | null => {
    switch (node.type) {
      case "folder":
        return { kind: "folder", folderId: node.folderId };
      case "project":
        return { kind: "project", projectId: node.projectId };
      case "request":
        return { kind: "folder", folderId: node.folderId };
      case "example":
        return null;
      case "workspace":
        return fallbackPasteTarget();
    }
  };

  // ---- export -------------------------------------------------------------------------------

  const exportProject = async (projectId: number) => {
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

  // ---- menu actions -------------------------------------------------------------------------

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

  const handleTreeAction = (action: TreeAction, node: TreeNode) => {
    const { workspace: tree, activeId } = read();
    if (!tree) return;
    switch (action) {
      case "copy":
        copyItem(node);
        return;
      case "paste":
        void pasteInto(pasteTargetForNode(node));
        return;
      case "rename": {
        const key = treeItemKey(node.type === "workspace" ? null : nodeSelection(node));
        if (key) window.dispatchEvent(new CustomEvent(TREE_RENAME_EVENT, { detail: { key } }));
        return;
      }
      case "import-collection":
        read().setImportOpen(true);
        return;
      case "export-project":
        if (node.type === "project" && activeId != null) void exportProject(node.projectId);
        return;
      case "new-project":
        handleAddProject();
        return;
      case "new-folder":
        if (node.type === "project") return handleAddFolderToProject(node.projectId);
        if (node.type === "folder") return handleAddChildFolder(node.folderId);
        if (node.type === "workspace") {
          const first = tree.projects[0];
          return first ? handleAddFolderToProject(Number(first.id)) : failText("Create a project first.");
        }
        return;
      case "new-request":
        if (node.type === "folder") return void handleAddRequest(node.folderId);
        if (node.type === "project") {
          const folder = findProjectInTree(tree, node.projectId)?.folders[0];
          return folder ? void handleAddRequest(Number(folder.id)) : failText("Add a folder to this project first.");
        }
        if (node.type === "workspace") {
          const folder = tree.projects[0]?.folders[0];
          return folder ? void handleAddRequest(Number(folder.id)) : failText("Create a project and folder first.");
        }
        return;
      case "new-example":
        if (node.type === "request") return openExampleDialog(node.requestId, true);
        if (node.type === "folder") {
          const first = findFolderInTree(tree, node.folderId)?.requests[0];
          return first ? openExampleDialog(Number(first.id), false) : failText("Add a request in this folder first.");
        }
        return;
      case "duplicate":
        if (node.type === "request")
          return read().setNamePromptTarget({
            kind: "duplicate-request",
            folderId: node.folderId,
            requestId: node.requestId,
          });
        if (node.type === "example") {
          const example = findRequestInTree(tree, node.requestId)?.request.examples.find((e) =>
            sameId(e.id, node.exampleId),
          );
          if (example) {
            const name = typeof example.name === "string" ? example.name : "";
            read().setNamePromptTarget({
              kind: "duplicate-example",
              requestId: node.requestId,
              exampleId: node.exampleId,
              initialValue: `${name} (copy)`,
            });
          }
        }
        return;
      case "delete": {
        const intent = deleteIntentForNode(tree, node);
        if (intent) read().setTreeDeleteIntent(intent);
        return;
      }
    }
  };

  return {
    handleAddProject,
    handleAddFolderToProject,
    handleAddChildFolder,
    handleAddRequest,
    handleRenameProject,
    handleRenameFolder,
    handleRenameRequest,
    handleRenameExample,
    handleDeleteProject,
    handleDeleteFolder,
    handleDeleteRequest,
    handleDeleteExample,
    handleMoveTreeItem,
    handleReorderRequests,
    handleTreeAction,
    handleCopySelection,
    handlePasteSelection,
  };
}

export type TreeActionsController = ReturnType<typeof createTreeActionsController>;
