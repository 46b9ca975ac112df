// Stand-ins for the pieces the body composes that other parts of the interface provide and
// that have not joined yet: the response panel, the send-and-save and tree-action hooks. Each
// keeps its real counterpart's name and inputs and is swapped for it as it lands.
import { useCallback, useState } from "react";
import type { ExamplePayload, RequestDraft, ResponseSnapshot } from "../../request";
import type { OpenTab } from "../../tabs";
import type { TreeDeleteIntent } from "../../tree";
import { responsePanelConfigFor, usePersistedSize } from "./placementSeam";
import { useFollowedPlacement } from "./useFollowedPlacement";

export interface FailedRequest {
  method: string;
  url: string;
}
export interface ResponsePanelProps {
  request: RequestDraft;
  response: ResponseSnapshot | null;
  errorMessage: string | null;
  failedRequest: FailedRequest | null;
  isSending: boolean;
  cancelled?: boolean;
  theme: string;
  placement?: "bottom" | "right";
  onModelTabActiveChange?: (active: boolean) => void;
  canSaveAsExample?: boolean;
  isSavingExample?: boolean;
  onSaveAsExample?: () => void;
  isExample?: boolean;
  onExampleResponseChange?: (change: Partial<ResponseSnapshot>) => void;
  isLoadingExample?: boolean;
  exampleContentKey?: string;
}
export function ResponsePanel({ response }: ResponsePanelProps) {
  return <div data-pending="response-panel">{response ? String(response.status) : ""}</div>;
}

export interface ExampleNamePromptTarget {
  kind: "example";
  requestId: number;
  payload: ExamplePayload;
}

interface SendAndSaveSeamInput extends Record<string, unknown> {
  updateTabRequest: (tabId: string, patch: Partial<RequestDraft>) => void;
  activeTabForCurrentProject: OpenTab | null | undefined;
  setNamePromptTarget: (target: ExampleNamePromptTarget) => void;
}

export function useSendAndSave(input: SendAndSaveSeamInput) {
  const [responsePlacement] = useFollowedPlacement();
  const responsePanelConfig = responsePanelConfigFor(responsePlacement);
  const [responsePanelSize, setResponsePanelSize] = usePersistedSize(responsePanelConfig.storageKey, responsePanelConfig.defaultSize, responsePanelConfig.minSize, responsePanelConfig.maxSize);
  const [responseModelTabActive, setResponseModelTabActive] = useState(false);
  const { updateTabRequest, activeTabForCurrentProject } = input;
  const handleEditorChange = useCallback(
    (patch: Partial<RequestDraft>) => {
      if (activeTabForCurrentProject) updateTabRequest(activeTabForCurrentProject.id, patch);
    },
    [activeTabForCurrentProject, updateTabRequest],
  );
  const nothing = useCallback(() => undefined, []);
  return {
    response: null as ResponseSnapshot | null,
    cancelled: false,
    errorMessage: null as string | null,
    failedRequest: null as FailedRequest | null,
    isSending: false,
    isCurrentTabSending: false,
    dirty: activeTabForCurrentProject?.isDirty ?? false,
    exampleResponseDirty: false,
    responsePlacement,
    responsePanelConfig,
    responsePanelSize,
    setResponsePanelSize,
    responseModelTabActive,
    setResponseModelTabActive,
    restoreResponseState: nothing as (tab: OpenTab | null) => void,
    resetSendState: nothing,
    handleEditorChange,
    handleExampleResponseChange: nothing as (patch: Partial<ResponseSnapshot>) => void,
    handleCancelSend: nothing,
    handleSave: (async () => false) as (tab?: OpenTab) => Promise<boolean>,
    handleSend: nothing,
    handleSaveAsExample: nothing,
  };
}

type NamePromptTarget = { kind: string } & Record<string, unknown>;

export function useTreeActions(input: object) {
  void input;
  const [namePromptTarget, setNamePromptTarget] = useState<NamePromptTarget | null>(null);
  const [treeDeleteIntent, setTreeDeleteIntent] = useState<TreeDeleteIntent | null>(null);
  const nothing = useCallback((...args: unknown[]) => void args, []);
  const unhandled = useCallback((...args: unknown[]) => args.length < 0, []);
  return {
    namePromptTarget,
    setNamePromptTarget,
    namePromptConfig: null,
    namePromptSubmitPending: false,
    treeDeleteIntent,
    setTreeDeleteIntent,
    canPasteTree: false,
    handleAddProject: nothing,
    handleAddFolderToProject: nothing as (projectId: number) => void,
    handleAddChildFolder: nothing as (folderId: number) => void,
    handleAddRequest: nothing as (folderId: number) => void,
    handleRenameProject: nothing,
    handleRenameFolder: nothing,
    handleRenameRequest: nothing,
    handleRenameExample: nothing,
    handleDeleteProject: nothing,
    handleDeleteFolder: nothing,
    handleDeleteRequest: nothing,
    handleDeleteExample: nothing,
    handleMoveTreeItem: nothing,
    handleReorderRequests: nothing,
    handleTreeAction: nothing,
    handleCopySelection: unhandled,
    handlePasteSelection: unhandled,
  };
}
