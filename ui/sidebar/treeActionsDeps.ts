// What the tree actions read at every call: the caller's input (the shown tree, the selection,
// the tab operations, the mutations) and the two pending dialogs they set.
import type { QueryClient } from "@tanstack/react-query";
import type { RecordId, WorkspaceTree } from "../service";
import type { WorkspaceData } from "../sync";
import type { NewTab, OpenTab, TabStoreState } from "../tabs";
import type { ExpansionKey, NamePromptTarget, TreeDeleteIntent, TreeSelection } from "../tree";

export type Expanded = Partial<Record<ExpansionKey, boolean>>;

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

/** The dependencies as they stand at the moment of the call. */
export type ReadTreeActionsDeps = () => TreeActionsDeps;
