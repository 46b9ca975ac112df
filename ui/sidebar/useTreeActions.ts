// The behaviour behind the sidebar tree and the workspace window's tree dialogs: create, rename,
// move, duplicate, delete, copy, paste and export, keeping the open tabs and the tree's
// selection in step with each change.
import type { QueryClient } from "@tanstack/react-query";
import { useCallback, useEffect, useState, useSyncExternalStore } from "react";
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
  namePromptConfig,
  pasteClipboardItem,
  projectExportFileName,
  setClipboardItem,
  subscribeClipboard,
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

/** The project of a folder, as a tab's field: a tab moved with its request follows it there. */
function projectOf(tree: WorkspaceTree, folderId: number): { projectId?: number } {
  const projectId = findProjectIdOfFolder(tree, folderId);
  return projectId != null ? { projectId } : {};
}

const fail = (error: unknown) => void toast.error(apiErrorText(error));
const failText = (text: string) => void toast.error(text);
const messageOf = (error: unknown) => (error instanceof Error && error.message ? error.message : apiErrorText(error));

export function useTreeActions(input: TreeActionsInput) {
  const { activeId, workspace, queryClient, selection, setSelection, setExpanded, activeTab } = input;
  const [namePromptTarget, setNamePromptTarget] = useState<NamePromptTarget | null>(null);
  const [treeDeleteIntent, setTreeDeleteIntent] = useState<TreeDeleteIntent | null>(null);
  const canPasteTree = useSyncExternalStore(subscribeClipboard, hasClipboardItem, hasClipboardItem);

  const expand = useCallback((...keys: ExpansionKey[]) => setExpanded((map) => ({ ...map, ...Object.fromEntries(keys.map((k) => [k, true])) })), [setExpanded]);
  const refetchTree = useCallback(() => {
    if (activeId != null) void queryClient.invalidateQueries({ queryKey: workspaceTreeKey(activeId) });
  }, [activeId, queryClient]);
  const cachedTree = useCallback(
    () => (activeId != null ? (queryClient.getQueryData<WorkspaceTree | null>(workspaceTreeKey(activeId)) ?? null) : null),
    [activeId, queryClient],
  );

  /** Closes the tabs `closes` picks; when the active tab went, the selection follows the new one. */
  const closeTabs = useCallback(
    (closes: (tab: OpenTab) => boolean) => {
      const { tabs, activeTabId } = TabStore.getState();
      const after = closeTabsWhere(tabs, activeTabId, closes);
      if (after.tabs.length === tabs.length) return;
      input.replaceTabs(after.tabs, after.activeTabId);
      if (after.selection !== undefined) setSelection(after.selection);
    },
    [input, setSelection],
  );

  // ---- create -------------------------------------------------------------------------------

  const handleAddProject = useCallback(() => {
    if (activeId != null) setNamePromptTarget({ kind: "project" });
  }, [activeId]);
  const handleAddFolderToProject = useCallback((projectId: number) => setNamePromptTarget({ kind: "folder", projectId }), []);
  const handleAddChildFolder = useCallback((folderId: number) => setNamePromptTarget({ kind: "childFolder", folderId }), []);

  const handleAddRequest = useCallback(
    async (folderId: number) => {
      const before = workspace;
      const folder = before ? findFolderInTree(before, folderId) : null;
      const name = folder && typeof folder.name === "string" && folder.name ? folder.name : "New Request";
      const draft = newRequestDraft(name, "GET");
      const pendingId = `pending-${Date.now()}`;
      const projectId = before ? findProjectIdOfFolder(before, folderId) : null;
      expand(`folder:${folderId}`);
      input.addTab({ id: pendingId, title: name, request: draft, isDirty: false, folderId, ...(projectId != null ? { projectId } : {}), sourceExamples: [] });
      setSelection(null);
      input.restoreResponseState(null);
      try {
        const answer = await input.createRequestM.mutateAsync({ folderId, payload: { ...requestPayloadFromDraft(draft) } as Record<string, unknown> });
        const id = createdRequestId(answer, before, cachedTree(), folderId, name);
        if (id === null) {
          input.closeTab(pendingId);
          failText("Request created but ID could not be read.");
          return;
        }
        // What was sent is saved; anything typed meanwhile stays unsaved.
        input.setTabSaved(pendingId, id, name, { savedDraft: draft });
      } catch (error) {
        input.closeTab(pendingId);
        fail(error);
      }
    },
    [workspace, expand, input, setSelection, cachedTree],
  );

  // ---- rename -------------------------------------------------------------------------------

  const handleRenameProject = useCallback(
    async (projectId: number, name: string) => {
      try {
        await input.updateProject.mutateAsync({ projectId, name });
        WorkspaceCache.updateWorkspaceTree(queryClient, activeId, (tree) => ({
          ...tree,
          projects: tree.projects.map((p) => (sameId(p.id, projectId) ? { ...p, name } : p)),
        }));
        toast.success("Project Updated");
      } catch (error) {
        fail(error);
      }
    },
    [input, queryClient, activeId],
  );

  const handleRenameFolder = useCallback(
    async (folderId: number, name: string) => {
      const parent = workspace ? findFolderParent(workspace, folderId) : null;
      if (!parent) return;
      try {
        if (parent.kind === "project") await input.updateFolderM.mutateAsync({ projectId: parent.projectId, folderId, body: { name } });
        else await input.updateChildM.mutateAsync({ folderId: parent.folderId, childId: folderId, body: { name } });
        WorkspaceCache.renameFolderInTree(queryClient, activeId, folderId, name);
        toast.success("Folder Updated");
      } catch (error) {
        fail(error);
      }
    },
    [workspace, input, queryClient, activeId],
  );

  const handleRenameRequest = useCallback(
    async (folderId: number, requestId: number, name: string) => {
      try {
        await input.updateRequestM.mutateAsync({ folderId, requestId, body: { name } });
        toast.success("Request Updated");
      } catch (error) {
        fail(error);
      }
    },
    [input],
  );

  const handleRenameExample = useCallback(
    async (requestId: number, exampleId: number, name: string) => {
      try {
        await input.updateExampleM.mutateAsync({ requestId, exampleId, body: { name } });
        toast.success("Example updated");
      } catch (error) {
        fail(error);
      }
    },
    [input],
  );

  // ---- delete -------------------------------------------------------------------------------

  const handleDeleteProject = useCallback(
    async (projectId: number) => {
      const under = workspace ? idsUnderProject(workspace, projectId) : { requestIds: new Set<number>(), folderIds: new Set<number>() };
      try {
        await input.deleteProject.mutateAsync(projectId);
        WorkspaceCache.updateWorkspaceTree(queryClient, activeId, (tree) => ({ ...tree, projects: tree.projects.filter((p) => !sameId(p.id, projectId)) }));
        toast.success("Project deleted");
        if (selection?.kind === "project" && sameId(selection.projectId, projectId)) setSelection(null);
        closeTabs((tab) => (tab.requestId != null && under.requestIds.has(Number(tab.requestId))) || (tab.folderId != null && under.folderIds.has(Number(tab.folderId))));
      } catch (error) {
        fail(error);
      }
    },
    [workspace, input, queryClient, activeId, closeTabs, selection, setSelection],
  );

  const handleDeleteFolder = useCallback(
    async (folderId: number, parent: FolderParent) => {
      const folder = workspace ? findFolderInTree(workspace, folderId) : null;
      const under = folder ? idsUnderFolder(folder) : { requestIds: new Set<number>(), folderIds: new Set<number>([folderId]) };
      try {
        if (parent.kind === "project") await input.deleteFolderM.mutateAsync({ projectId: parent.projectId, folderId });
        else await input.deleteChildM.mutateAsync({ folderId: parent.folderId, childId: folderId });
        toast.success("Folder deleted");
        if (selection?.kind === "folder" && sameId(selection.folderId, folderId)) setSelection(null);
        closeTabs((tab) => tab.requestId != null && under.requestIds.has(Number(tab.requestId)));
      } catch (error) {
        fail(error);
      }
    },
    [workspace, input, closeTabs, selection, setSelection],
  );

  const handleDeleteRequest = useCallback(
    async (folderId: number, requestId: number) => {
      try {
        await input.deleteRequestM.mutateAsync({ folderId, requestId });
        toast.success("Request deleted");
        closeTabs((tab) => tab.requestId != null && sameId(tab.requestId, requestId));
      } catch (error) {
        fail(error);
      }
    },
    [input, closeTabs],
  );

  const handleDeleteExample = useCallback(
    async ({ requestId, exampleId }: { folderId: number; requestId: number; exampleId: number }) => {
      try {
        await input.deleteExampleM.mutateAsync({ requestId, exampleId });
        toast.success("Example deleted");
        closeTabs((tab) => tab.exampleId != null && sameId(tab.exampleId, exampleId));
        const { tabs, activeTabId } = TabStore.getState();
        setSelection(selectionForTab(tabs.find((t) => t.id === activeTabId)));
      } catch (error) {
        fail(error);
      }
    },
    [input, closeTabs, setSelection],
  );

  // ---- move ---------------------------------------------------------------------------------

  // A refused move leaves the cache showing a place the item is not in: the tree is fetched again.
  const moveFailed = useCallback(
    (error: unknown) => {
      fail(error);
      refetchTree();
    },
    [refetchTree],
  );

  const handleMoveTreeItem = useCallback(
    async (dragged: DragItem, target: DropTarget) => {
      const tree = workspace;
      if (!tree || activeId == null) return;
      if (dragged.kind === "folder") {
        const parent = findFolderParent(tree, dragged.folderId);
        if (!parent) return;
        const sourceProject = parent.kind === "project" ? parent.projectId : findProjectIdOfFolder(tree, parent.folderId);
        let body: { parent_id: number | null; project_id: number };
        if (target.kind === "project") {
          WorkspaceCache.moveFolder(queryClient, activeId, dragged.folderId, { kind: "project", projectId: target.projectId });
          expand(`project:${target.projectId}`);
          body = { parent_id: null, project_id: target.projectId };
        } else {
          const into = target.kind === "folder" ? target.folderId : (findRequestInTree(tree, target.requestId)?.folderId ?? target.folderId);
          const project = findProjectIdOfFolder(tree, into);
          if (project === null) return;
          WorkspaceCache.moveFolder(queryClient, activeId, dragged.folderId, { kind: "folder", parentFolderId: into });
          expand(`folder:${into}`);
          body = { parent_id: into, project_id: project };
        }
        try {
          if (parent.kind === "project") await input.updateFolderM.mutateAsync({ projectId: sourceProject ?? parent.projectId, folderId: dragged.folderId, body });
          else await input.updateChildM.mutateAsync({ folderId: parent.folderId, childId: dragged.folderId, body });
          toast.success("Folder moved");
        } catch (error) {
          moveFailed(error);
        }
        return;
      }
      if (dragged.kind === "request") {
        if (target.kind !== "folder") return;
        const from = findRequestInTree(tree, dragged.requestId)?.folderId ?? dragged.folderId;
        WorkspaceCache.moveRequest(queryClient, activeId, dragged.requestId, target.folderId);
        expand(`folder:${target.folderId}`);
        const { tabs, activeTabId } = TabStore.getState();
        input.replaceTabs(
          patchTabsWhere(tabs, (t) => t.requestId != null && sameId(t.requestId, dragged.requestId), { folderId: target.folderId, ...projectOf(tree, target.folderId) }),
          activeTabId,
        );
        if (selection && selection.kind !== "project" && selection.kind !== "folder" && sameId(selection.requestId, dragged.requestId)) {
          setSelection({ ...selection, folderId: target.folderId });
        }
        try {
          await input.updateRequestM.mutateAsync({ folderId: from, requestId: dragged.requestId, body: { folder_id: target.folderId } });
          toast.success("Request moved");
        } catch (error) {
          moveFailed(error);
        }
        return;
      }
      if (target.kind !== "request") return;
      const to = findRequestInTree(tree, target.requestId);
      const toFolder = to?.folderId ?? target.folderId;
      WorkspaceCache.moveExample(queryClient, activeId, dragged.exampleId, dragged.requestId, target.requestId);
      expand(`req:${target.requestId}`);
      const { tabs, activeTabId } = TabStore.getState();
      input.replaceTabs(
        patchTabsWhere(tabs, (t) => t.exampleId != null && sameId(t.exampleId, dragged.exampleId), { requestId: target.requestId, folderId: toFolder, ...projectOf(tree, toFolder) }),
        activeTabId,
      );
      if (selection?.kind === "example" && sameId(selection.exampleId, dragged.exampleId)) {
        setSelection({ kind: "example", exampleId: dragged.exampleId, requestId: target.requestId, folderId: toFolder });
      }
      try {
        await input.updateExampleM.mutateAsync({ requestId: dragged.requestId, exampleId: dragged.exampleId, body: { request_id: target.requestId } });
        toast.success("Example moved");
      } catch (error) {
        moveFailed(error);
      }
    },
    [workspace, activeId, queryClient, expand, input, selection, setSelection, moveFailed],
  );

  const handleReorderRequests = useCallback((folderId: number, ids: number[]) => input.reorderRequests(folderId, ids), [input]);

  // ---- copy and paste -----------------------------------------------------------------------

  const copyItem = useCallback(
    (target: TreeSelection | TreeNode): boolean => {
      if (!target || !workspace) return false;
      const kind = "kind" in target ? target.kind : target.type;
      if (kind === "project") {
        failText("Projects cannot be copied. Copy a folder or request instead.");
        return true;
      }
      if (kind === "request" && "requestId" in target) {
        const item = clipboardItemForRequest(workspace, target.requestId);
        if (!item) return false;
        setClipboardItem(item);
        toast.success("Request copied");
        return true;
      }
      if (kind === "folder" && "folderId" in target) {
        const item = clipboardItemForFolder(workspace, target.folderId);
        if (!item) return false;
        setClipboardItem(item);
        toast.success("Folder copied");
        return true;
      }
      return false;
    },
    [workspace],
  );

  const handleCopySelection = useCallback(() => copyItem(selection), [copyItem, selection]);

  /** Where a paste lands when nothing more precise was aimed at. */
  const fallbackPasteTarget = useCallback((): PasteTarget => {
    if (selection?.kind === "folder") return { kind: "folder", folderId: selection.folderId };
    if (selection?.kind === "project") return { kind: "project", projectId: selection.projectId };
    if (selection) return { kind: "folder", folderId: selection.folderId };
    if (activeTab?.folderId != null) return { kind: "folder", folderId: activeTab.folderId };
    return { kind: "workspace" };
  }, [selection, activeTab]);

  const pasteInto = useCallback(
    async (target: PasteTarget | null) => {
      const item = getClipboardItem();
      const tree = workspace;
      if (!item || !target || !tree || activeId == null) return failText("Select a folder or project to paste into.");
      try {
        await pasteClipboardItem(item, target, tree, {
          duplicateRequest: ({ folderId, requestId, folder_id }) => input.duplicateRequestM.mutateAsync({ folderId, requestId, body: { folder_id } }),
          createProject: (body) => input.createProject.mutateAsync(body),
          duplicateFolder: (args) => input.duplicateFolderM.mutateAsync(args),
          duplicateChildFolder: (args) => input.duplicateChildFolderM.mutateAsync(args),
          updateFolder: (args) => input.updateFolderM.mutateAsync(args),
          updateChild: (args) => input.updateChildM.mutateAsync(args),
          deleteProject: (projectId) => input.deleteProject.mutateAsync(projectId),
          deleteFolder: (args) => input.deleteFolderM.mutateAsync(args),
          deleteChild: (args) => input.deleteChildM.mutateAsync(args),
          accentColor: currentAccentColor,
        });
        refetchTree();
        toast.success("Pasted");
      } catch (error) {
        // Part of a paste may have landed (a copy not yet moved, say): show the service's truth.
        refetchTree();
        failText(messageOf(error));
      }
    },
    [workspace, activeId, input, refetchTree],
  );

  const handlePasteSelection = useCallback((): boolean => {
    if (!hasClipboardItem()) return false;
    void pasteInto(fallbackPasteTarget());
    return true;
  }, [pasteInto, fallbackPasteTarget]);

  const pasteTargetForNode = useCallback(
    (node: TreeNode): PasteTarget | null => {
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
    },
    [fallbackPasteTarget],
  );

  // ---- export -------------------------------------------------------------------------------

  const exportProject = useCallback(
    async (projectId: number) => {
      const project = workspace ? findProjectInTree(workspace, projectId) : null;
      const projectName = project && typeof project.name === "string" ? project.name : null;
      try {
        const document = await input.exportProjectM.mutateAsync(projectId);
        const saved = await saveJsonFile(projectExportFileName(projectName), document);
        if (saved.status === "cancelled") return;
        input.setExportDonePath(saved.path);
        input.setExportDoneProjectName(projectName ?? "project");
        input.setExportDoneOpen(true);
        toast.success("Project exported");
      } catch (error) {
        failText(messageOf(error));
      }
    },
    [workspace, input],
  );

  // ---- menu actions -------------------------------------------------------------------------

  const openExampleDialog = useCallback(
    (requestId: number, openInEditor: boolean) => {
      const found = workspace ? findRequestInTree(workspace, requestId) : null;
      if (!found) return failText("Request not found.");
      const id = Number(found.request.id);
      const isActive = activeTab?.requestId != null && activeTab.exampleId == null && sameId(activeTab.requestId, id);
      if (openInEditor && !isActive) input.onSelectRequest({ requestId: id, folderId: found.folderId });
      setNamePromptTarget({ kind: "example", requestId: id, folderId: found.folderId, payload: examplePayloadFromDraft(draftFromRequest(found.request)) });
    },
    [workspace, activeTab, input],
  );

  const handleTreeAction = useCallback(
    (action: TreeAction, node: TreeNode) => {
      const tree = workspace;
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
          input.setImportOpen(true);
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
          if (node.type === "request") return setNamePromptTarget({ kind: "duplicate-request", folderId: node.folderId, requestId: node.requestId });
          if (node.type === "example") {
            const example = findRequestInTree(tree, node.requestId)?.request.examples.find((e) => sameId(e.id, node.exampleId));
            if (example) {
              const name = typeof example.name === "string" ? example.name : "";
              setNamePromptTarget({ kind: "duplicate-example", requestId: node.requestId, exampleId: node.exampleId, initialValue: `${name} (copy)` });
            }
          }
          return;
        case "delete": {
          const intent = deleteIntentForNode(tree, node);
          if (intent) setTreeDeleteIntent(intent);
          return;
        }
      }
    },
    [workspace, activeId, copyItem, pasteInto, pasteTargetForNode, input, exportProject, handleAddProject, handleAddFolderToProject, handleAddChildFolder, handleAddRequest, openExampleDialog],
  );

  // A name dialog whose item left the tree has nothing to name.
  useEffect(() => {
    if (!workspace) setNamePromptTarget((target) => (target && target.kind !== "project" ? null : target));
  }, [workspace]);

  // The duplicates are submitted from the same dialog: while one runs, a second Enter must not
  // make a second copy.
  const namePromptSubmitPending =
    input.createProject.isPending ||
    input.createFolderM.isPending ||
    input.createChildM.isPending ||
    input.createExampleM.isPending ||
    input.createRequestM.isPending ||
    input.duplicateRequestM.isPending ||
    input.duplicateExampleM.isPending;

  return {
    namePromptTarget,
    setNamePromptTarget,
    namePromptConfig: namePromptConfig(namePromptTarget, workspace),
    namePromptSubmitPending,
    treeDeleteIntent,
    setTreeDeleteIntent,
    canPasteTree,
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
    duplicateRequestM: input.duplicateRequestM,
    duplicateExampleM: input.duplicateExampleM,
  };
}

export type TreeActions = ReturnType<typeof useTreeActions>;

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
