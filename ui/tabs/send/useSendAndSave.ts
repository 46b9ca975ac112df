// The workspace window's send and save around the active tab: Send with Cancel, the display
// state of each tab (kept in the display store), Save of a request or an example, "Save as
// Example", and the save and send shortcuts. The send itself is the state machine of
// sendController; this hook binds it to the tab store, the display store and the mutations.
import type { QueryClient } from "@tanstack/react-query";
import { useCallback, useEffect, useMemo, useRef, useState, useSyncExternalStore, type RefObject } from "react";
import { isInDialogOrCodeEditor, isSaveShortcut, isSendShortcut, sendViaTransport, toast } from "../../foundation";
import {
  attachRememberedPaths,
  examplePayloadFromDraft,
  type Environment,
  type ExamplePayload,
  type ExampleRecord,
  type RequestDraft,
  type ResponseSnapshot,
} from "../../request";
import type { RecordId, WorkspaceTree } from "../../service";
import type { TreeSelection } from "../../tree";
import { ResponseDisplay, responseDisplayKey, wholeResponse } from "../display";
import { responsePanelConfigFor, useFollowedPlacement, usePersistedSize } from "../placement";
import { TabStore, hasUnsavedChanges, isExampleResponseDirty, type OpenTab } from "../store";
import { exampleOfTab, exampleSnapshotToShow, patchedExampleResponse } from "./exampleResponse";
import { saveTab, type SaveContext } from "./saveTab";
import { createSendController } from "./sendController";

export const SAVE_EXAMPLE_FIRST = "Please save the request first to save an example.";

/** The name prompt that "Save as Example" opens. */
export interface ExampleNamePromptTarget {
  kind: "example";
  requestId: number;
  payload: ExamplePayload;
}

export interface SendAndSaveInput {
  activeId: RecordId | null;
  workspace: WorkspaceTree | null;
  queryClient: QueryClient;
  activeTab: OpenTab | null | undefined;
  activeTabId: string | null;
  activeTabForCurrentProject: OpenTab | null | undefined;
  editorRequest: RequestDraft | null | undefined;
  activeExample: ExampleRecord | null | undefined;
  selectionKindRef: RefObject<NonNullable<TreeSelection>["kind"] | null>;
  setSelection: (selection: TreeSelection) => void;
  setNamePromptTarget: (target: ExampleNamePromptTarget) => void;
  envs: ReadonlyArray<Pick<Environment, "name" | "value">>;
  environmentsOpen: boolean;
  environmentsTabActive: boolean;
  envSaveShortcutRef: RefObject<(() => void) | null | undefined>;
  updateRequestM: SaveContext["updateRequestM"];
  createRequestM: SaveContext["createRequestM"];
  updateExampleM: SaveContext["updateExampleM"];
  setTabSaved: SaveContext["setTabSaved"];
  updateTabRequest: (tabId: string, patch: Partial<RequestDraft>) => void;
  tabs: OpenTab[];
}

const isOpenTab = (value: unknown): value is OpenTab =>
  typeof value === "object" &&
  value !== null &&
  typeof (value as OpenTab).id === "string" &&
  typeof (value as OpenTab).isDirty === "boolean";

const activeStoreTab = () => {
  const { tabs, activeTabId } = TabStore.getState();
  return tabs.find((t) => t.id === activeTabId);
};

function useResponsePlacement() {
  const [responsePlacement] = useFollowedPlacement();
  const responsePanelConfig = responsePanelConfigFor(responsePlacement);
  const { storageKey, defaultSize, minSize, maxSize } = responsePanelConfig;
  const [responsePanelSize, setResponsePanelSize] = usePersistedSize(storageKey, defaultSize, minSize, maxSize);
  return { responsePlacement, responsePanelConfig, responsePanelSize, setResponsePanelSize };
}

export function useSendAndSave(input: SendAndSaveInput) {
  const latest = useRef(input);
  latest.current = input;

  const controllerRef = useRef<ReturnType<typeof createSendController> | null>(null);
  controllerRef.current ??= createSendController({
    activeTab: activeStoreTab,
    findTab: (id) => TabStore.getState().tabs.find((t) => t.id === id),
    envs: () => latest.current.envs,
    display: () => ResponseDisplay.getState(),
    owner: () => TabStore.getState().owner,
    transport: (request, signal) => sendViaTransport(request, signal),
    attachRememberedPaths,
  });
  const controller = controllerRef.current;
  const state = useSyncExternalStore(controller.subscribe, controller.getState);
  const { response, errorMessage, failedRequest, cancelled, isSending, sendingTabId } = state;

  const placement = useResponsePlacement();
  const [responseModelTabActive, setResponseModelTabActive] = useState(false);
  const hydrated = ResponseDisplay((s) => s.hydrated);

  const shownTab = input.activeTabForCurrentProject ?? null;
  const exampleResponseDirty = isExampleResponseDirty(shownTab);
  const dirty = (shownTab?.isDirty ?? false) || exampleResponseDirty;
  const isCurrentTabSending = isSending && shownTab != null && shownTab.id === sendingTabId;

  // Leaving a tab keeps its shown state under its key; the next tab's comes back. A first save
  // keeps the id and changes the key: the shown state moves to the new key. Tabs that left with
  // their member were kept under that member's key as the state changed: nothing is written for
  // them under the next member's.
  const owner = TabStore((s) => s.owner);
  const seen = useRef<{ tab: OpenTab | null; key: string | null; hydrated: boolean; owner: string | null }>({
    tab: null,
    key: null,
    hydrated: false,
    owner: null,
  });
  useEffect(() => {
    const previous = seen.current;
    const key = shownTab ? responseDisplayKey(shownTab, owner) : null;
    if (previous.tab?.id !== shownTab?.id || previous.owner !== owner) {
      if (previous.tab && previous.owner === owner)
        controller.writeShown(latest.current.tabs.find((t) => t.id === previous.tab!.id) ?? previous.tab);
      if (hydrated) controller.restore(shownTab);
    } else if (hydrated && !previous.hydrated) {
      controller.restore(shownTab);
    } else if (shownTab && key !== previous.key) {
      controller.writeShown(shownTab);
    }
    seen.current = { tab: shownTab, key, hydrated, owner };
  }, [shownTab, hydrated, owner, controller]);

  // The shown state is mirrored under the shown tab's key. An example tab's edits live in the tab
  // and are stored once, as it is left, not at every key typed.
  useEffect(() => {
    const tab = seen.current.tab;
    if (tab && tab.exampleId == null && seen.current.hydrated) controller.writeShown(tab);
  }, [response, errorMessage, failedRequest, cancelled, controller]);

  // An example tab shows its stored response unless the tab holds its own.
  const example = shownTab?.exampleId != null ? exampleOfTab(shownTab, input.activeExample ?? null) : null;
  const shownTabRef = useRef(shownTab);
  shownTabRef.current = shownTab;
  const shownKey = shownTab ? responseDisplayKey(shownTab, owner) : null;
  // Keyed on the tab's identity, not its draft: typing in an example must not store its
  // response again at every key.
  useEffect(() => {
    const shownTab = shownTabRef.current;
    if (!shownTab || shownTab.exampleId == null || !hydrated) return;
    const key = responseDisplayKey(shownTab, TabStore.getState().owner);
    const entryResponse = (ResponseDisplay.getState().getEntry(key)?.response ?? null) as ResponseSnapshot | null;
    const snapshot = exampleSnapshotToShow(shownTab, example, entryResponse, exampleResponseDirty);
    if (!snapshot) return;
    ResponseDisplay.getState().setEntry(key, {
      response: snapshot,
      errorMessage: null,
      failedRequest: null,
      cancelled: false,
    });
    controller.setShown({ response: snapshot, errorMessage: null, failedRequest: null, cancelled: false });
  }, [shownTab?.id, shownKey, shownTab?.baselineExampleResponse, example, hydrated, exampleResponseDirty, controller]);

  const saveContext = useCallback((): SaveContext => {
    const now = latest.current;
    return {
      activeId: now.activeId,
      queryClient: now.queryClient,
      activeTabId: TabStore.getState().activeTabId,
      activeExample: now.activeExample ?? null,
      updateRequestM: now.updateRequestM,
      createRequestM: now.createRequestM,
      updateExampleM: now.updateExampleM,
      setTabSaved: now.setTabSaved,
      setSelection: now.setSelection,
      toast: { success: (text) => void toast.success(text), error: (text) => void toast.error(text) },
    };
  }, [controller]);

  // A button may hand its press event here: anything but a tab means the active tab.
  const handleSave = useCallback(
    (tab?: OpenTab) => saveTab(isOpenTab(tab) ? tab : activeStoreTab(), saveContext()),
    [saveContext],
  );
  const handleSend = useCallback(() => void controller.send(), [controller]);
  const handleCancelSend = useCallback(() => controller.cancel(), [controller]);
  const restoreResponseState = useCallback((tab: OpenTab | null) => controller.restore(tab), [controller]);
  const resetSendState = useCallback(() => controller.reset(), [controller]);

  const handleEditorChange = useCallback((patch: Partial<RequestDraft>) => {
    const tab = activeStoreTab();
    if (tab) latest.current.updateTabRequest(tab.id, patch);
  }, []);

  const handleExampleResponseChange = useCallback(
    (patch: Partial<ResponseSnapshot>) => {
      const tab = latest.current.activeTabForCurrentProject;
      if (!tab || tab.exampleId == null) return;
      const next = patchedExampleResponse(
        TabStore.getState().tabs.find((t) => t.id === tab.id)?.exampleResponseEdit ?? controller.getState().response,
        patch,
      );
      TabStore.getState().setTabExampleResponse(tab.id, next);
      controller.setShown({ response: next });
    },
    [controller],
  );

  const handleSaveAsExample = useCallback(() => {
    const now = latest.current;
    const shown = controller.getState().response;
    const requestId = now.activeTab?.requestId;
    if (!shown || requestId == null || !now.editorRequest) {
      toast.error(SAVE_EXAMPLE_FIRST);
      return;
    }
    // The panel may show the store's shortened copy (after a tab switch or a restart): the
    // example gets the answer behind it, or nothing when only the copy is left.
    const whole = wholeResponse(shown);
    if (!whole.ok) {
      toast.error(whole.message);
      return;
    }
    const payload = examplePayloadFromDraft(now.editorRequest, whole.response);
    now.setNamePromptTarget({ kind: "example", requestId, payload });
  }, [controller]);

  // Save and send shortcuts, for the life of the workspace window.
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const now = latest.current;
      if (isSaveShortcut(event)) {
        if (event.target instanceof Element && event.target.closest('[role="dialog"]')) return;
        if (now.environmentsOpen && now.environmentsTabActive) {
          event.preventDefault();
          now.envSaveShortcutRef.current?.();
          return;
        }
        const tab = activeStoreTab();
        const kind = now.selectionKindRef.current;
        if (tab?.request && kind !== "project" && kind !== "folder" && hasUnsavedChanges(tab)) {
          event.preventDefault();
          void saveTab(tab, saveContext());
        }
      } else if (isSendShortcut(event)) {
        if (isInDialogOrCodeEditor(event.target)) return;
        const tab = activeStoreTab();
        if (tab?.request && tab.exampleId == null) {
          event.preventDefault();
          void controller.send();
        }
      }
    };
    window.addEventListener("keydown", onKey, true);
    return () => window.removeEventListener("keydown", onKey, true);
  }, [controller, saveContext]);

  return useMemo(
    () => ({
      response,
      cancelled,
      errorMessage,
      failedRequest,
      isSending,
      isCurrentTabSending,
      dirty,
      exampleResponseDirty,
      ...placement,
      responseModelTabActive,
      setResponseModelTabActive,
      restoreResponseState,
      resetSendState,
      handleEditorChange,
      handleExampleResponseChange,
      handleCancelSend,
      handleSave,
      handleSend,
      handleSaveAsExample,
    }),
    [
      response,
      cancelled,
      errorMessage,
      failedRequest,
      isSending,
      isCurrentTabSending,
      dirty,
      exampleResponseDirty,
      placement,
      responseModelTabActive,
      restoreResponseState,
      resetSendState,
      handleEditorChange,
      handleExampleResponseChange,
      handleCancelSend,
      handleSave,
      handleSend,
      handleSaveAsExample,
    ],
  );
}

export type SendAndSave = ReturnType<typeof useSendAndSave>;
