// For the real-window tests until the workspace window sends and saves: the window event
// "quvo-test-send" calls its `detail` (a function) with `mountSendAndSave`, which renders the
// real send-and-save hook in a detached root, and the stores and service calls it works with.
import { QueryClientProvider } from "@tanstack/react-query";
import { useRef } from "react";
import { createRoot } from "react-dom/client";
import { flushSync } from "react-dom";
import type { Environment } from "../../request";
import {
  ServiceApiClient,
  createFolder,
  createProject,
  createRequest,
  createWorkspace,
  getWorkspace,
  queryClient,
  saveMemberToken,
  updateExample,
  updateRequest,
  workspaceTreeKey,
  type RecordId,
  type WorkspaceTree,
} from "../../service";
import { ResponseDisplay } from "../display";
import { TabStore } from "../store";
import { sendViaTransport } from "../transport";
import { useSendAndSave, type SendAndSave, type SendAndSaveInput } from "./useSendAndSave";

export const TEST_SEND_EVENT = "quvo-test-send";

/** The save mutations as the service's own calls. */
export function endpointMutations(): Pick<SendAndSaveInput, "updateRequestM" | "createRequestM" | "updateExampleM"> {
  return {
    updateRequestM: { mutateAsync: ({ folderId, requestId, body }) => updateRequest(folderId, requestId, { ...body }) },
    createRequestM: { mutateAsync: ({ folderId, payload }) => createRequest(folderId, { ...payload }) },
    updateExampleM: { mutateAsync: ({ requestId, exampleId, body }) => updateExample(requestId, exampleId, { ...body }) },
  };
}

export interface SendHarnessOptions {
  activeId: RecordId | null;
  envs?: Pick<Environment, "name" | "value">[];
}

export interface SendHarness {
  current: () => SendAndSave;
  unmount: () => void;
}

function Harness({ options, expose }: { options: SendHarnessOptions; expose: (result: SendAndSave) => void }) {
  const tabs = TabStore((s) => s.tabs);
  const activeTabId = TabStore((s) => s.activeTabId);
  const activeTab = tabs.find((t) => t.id === activeTabId) ?? null;
  const selectionKindRef = useRef(null);
  const envSaveShortcutRef = useRef(null);
  const workspace = options.activeId == null ? null : (queryClient.getQueryData<WorkspaceTree>(workspaceTreeKey(options.activeId)) ?? null);
  const result = useSendAndSave({
    activeId: options.activeId,
    workspace,
    queryClient,
    activeTab,
    activeTabId,
    activeTabForCurrentProject: activeTab,
    editorRequest: activeTab?.request ?? null,
    activeExample: null,
    selectionKindRef,
    setSelection: () => undefined,
    setNamePromptTarget: () => undefined,
    envs: options.envs ?? [],
    environmentsOpen: false,
    environmentsTabActive: false,
    envSaveShortcutRef,
    ...endpointMutations(),
    setTabSaved: TabStore.getState().setTabSaved,
    updateTabRequest: TabStore.getState().updateTabRequest,
    tabs,
  });
  expose(result);
  return null;
}

export function mountSendAndSave(options: SendHarnessOptions): SendHarness {
  const root = createRoot(document.createElement("div"));
  let latest: SendAndSave | null = null;
  flushSync(() =>
    root.render(
      <QueryClientProvider client={queryClient}>
        <Harness options={options} expose={(result) => (latest = result)} />
      </QueryClientProvider>,
    ),
  );
  return { current: () => latest as SendAndSave, unmount: () => root.unmount() };
}

const seam = {
  mountSendAndSave,
  TabStore,
  ResponseDisplay,
  ServiceApiClient,
  saveMemberToken,
  sendViaTransport,
  getWorkspace,
  createWorkspace,
  createProject,
  createFolder,
};
export type TestSendSeam = typeof seam;

if (typeof window !== "undefined") {
  window.addEventListener(TEST_SEND_EVENT, (event) => {
    const reply = (event as CustomEvent<unknown>).detail;
    if (typeof reply === "function") reply(seam);
  });
}
