// For the live tests: the real send-and-save hook rendered in a detached root, on the page's
// tab store and the service's own save calls.
import { QueryClientProvider } from "@tanstack/react-query";
import { useRef } from "react";
import { createRoot } from "react-dom/client";
import { flushSync } from "react-dom";
import type { Environment } from "../../request";
import {
  createRequest,
  queryClient,
  updateExample,
  updateRequest,
  workspaceTreeKey,
  type RecordId,
  type WorkspaceTree,
} from "../../service";
import { TabStore, useSendAndSave, type SendAndSave, type SendAndSaveInput } from "../../tabs";

/** The save mutations as the service's own calls. */
function endpointMutations(): Pick<SendAndSaveInput, "updateRequestM" | "createRequestM" | "updateExampleM"> {
  return {
    updateRequestM: { mutateAsync: ({ folderId, requestId, body }) => updateRequest(folderId, requestId, { ...body }) },
    createRequestM: { mutateAsync: ({ folderId, payload }) => createRequest(folderId, { ...payload }) },
    updateExampleM: {
      mutateAsync: ({ requestId, exampleId, body }) => updateExample(requestId, exampleId, { ...body }),
    },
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
  const workspace =
    options.activeId == null
      ? null
      : (queryClient.getQueryData<WorkspaceTree>(workspaceTreeKey(options.activeId)) ?? null);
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
