// The workspace window's main area: what chooseBodyView picks, rendered. The editor view is a
// column of the request bar over the split of editor and response; the bar and the editor start
// afresh for each tab and revision (a newer version from the service brings fresh undo
// histories), the response panel for each tab and example, request or draft.
import type { ReactNode } from "react";
import { EditorSkeleton } from "../../foundation";
import { EnvironmentsPanel, type EnvDiscard, type EnvSaveShortcut } from "../../environments";
import type { ExampleRecord, RequestDraft, ResponseSnapshot } from "../../request";
import type { Project, RecordId, WorkspaceTree } from "../../service";
import { toNumericId } from "../../sync";
import {
  isSidePlacement,
  type EditorSubTab,
  type OpenTab,
  type ResponsePanelConfig,
  type ResponsePlacement,
} from "../../tabs";
import type { TreeSelection } from "../../tree";
import { chooseBodyView, editorFlags, editorKeys, shownResponse } from "./bodyView";
import { NoWorkspaceState } from "./NoWorkspaceState";
import { FolderOverview, ProjectOverview, WorkspaceOverview } from "../../overview";
import { RequestBar, RequestEditor } from "../../request";
import { ResponsePanel, type FailedRequest } from "../../response";
import { SplitView } from "./SplitView";

type Id = number | string;
interface Pending {
  isPending: boolean;
}

export interface WorkspaceBodyInput {
  activeId: RecordId | null;
  workspace: WorkspaceTree | null;
  isWorkspaceDetailLoading: boolean;
  resolvedTheme: string;

  environmentsOpen: boolean;
  environmentsTabActive: boolean;
  environmentsPayload: string;
  environmentsRevision: number;
  currentProjectIdForEnvironments: Id | null;
  currentProjectForEnvironments: Project | null;
  isEnvironmentActive: (id: Id) => boolean;
  registerEnvDiscard: (discard: EnvDiscard | null) => void;
  registerEnvSaveShortcut: (save: EnvSaveShortcut | null) => void;
  handleToggleEnvironmentActive: (id: Id, active: boolean) => void;
  setEnvDirty: (dirty: boolean) => void;
  setEnvSaving: (saving: boolean) => void;
  openEnvironmentsManager: () => void;

  selection: TreeSelection;
  activeTabForCurrentProject: OpenTab | null | undefined;
  editorRequest: RequestDraft | null | undefined;
  activeTabId: string | null;
  activeExample: ExampleRecord | null;
  exampleDetailQuery: { isLoading: boolean; data?: unknown } | null | undefined;

  response: ResponseSnapshot | null;
  cancelled: boolean;
  errorMessage: string | null;
  failedRequest: FailedRequest | null;
  isCurrentTabSending: boolean;
  dirty: boolean;
  responsePlacement: ResponsePlacement;
  responsePanelConfig: ResponsePanelConfig;
  responsePanelSize: number;
  setResponsePanelSize: (size: number) => void;
  responseModelTabActive: boolean;
  setResponseModelTabActive: (active: boolean) => void;
  handleEditorChange: (patch: Partial<RequestDraft>) => void;
  handleExampleResponseChange: (patch: Partial<ResponseSnapshot>) => void;
  handleCancelSend: () => void;
  handleSave: (tab?: OpenTab) => unknown;
  handleSend: () => void;
  handleSaveAsExample: () => void;
  setTabEditorSubTab: (tabId: string, pane: EditorSubTab) => void;

  updateRequestM: Pending;
  createRequestM: Pending;
  updateExampleM: Pending;
  createExampleM: Pending;

  onSelectFolder: (folderId: number) => void;
  onSelectRequest: (ref: { requestId: number; folderId: number }) => void;
  handleAddProject: () => void;
  handleAddFolderToProject: (projectId: number) => void;
  handleAddChildFolder: (folderId: number) => void;
  handleAddRequest: (folderId: number) => unknown;
}

/** Ids from the pages as the tree's handlers take them; an unreadable id does nothing. */
const withId = (id: RecordId, use: (id: number) => void) => {
  const numeric = toNumericId(id);
  if (numeric !== undefined) use(numeric);
};

export function WorkspaceBody(input: WorkspaceBodyInput) {
  const view = chooseBodyView(input);
  switch (view.kind) {
    case "environments":
      return (
        <EnvironmentsPanel
          workspaceId={input.activeId}
          projectId={input.currentProjectIdForEnvironments}
          projectName={input.currentProjectForEnvironments?.name}
          workspaceLoading={input.isWorkspaceDetailLoading}
          environmentsPayload={input.environmentsPayload}
          environmentsRevision={input.environmentsRevision}
          isEnvironmentActive={input.isEnvironmentActive}
          onToggleEnvironmentActive={input.handleToggleEnvironmentActive}
          registerSaveShortcut={input.registerEnvSaveShortcut}
          registerDiscard={input.registerEnvDiscard}
          onDirtyChange={input.setEnvDirty}
          onSavingChange={input.setEnvSaving}
        />
      );
    case "no-workspace":
      return <NoWorkspaceState />;
    case "loading":
      return <EditorSkeleton />;
    case "editor":
      return <EditorView input={input} tab={view.tab} draft={view.draft} />;
    case "project": {
      const projectId = view.project.id;
      return (
        <ProjectOverview
          project={view.project}
          onAddFolder={() => withId(projectId, input.handleAddFolderToProject)}
          onSelectFolder={(folderId) => withId(folderId, input.onSelectFolder)}
        />
      );
    }
    case "folder": {
      const folderId = view.folder.id;
      return (
        <FolderOverview
          folder={view.folder}
          onAddRequest={() => withId(folderId, (id) => void input.handleAddRequest(id))}
          onAddSubFolder={() => withId(folderId, input.handleAddChildFolder)}
          onOpenRequest={(requestId) =>
            withId(folderId, (folder) =>
              withId(requestId, (request) => input.onSelectRequest({ requestId: request, folderId: folder })),
            )
          }
        />
      );
    }
    case "workspace":
      return (
        <WorkspaceOverview
          workspace={input.workspace}
          onAddProject={input.handleAddProject}
          onOpenEnvironments={input.openEnvironmentsManager}
          onOpenFolder={(folderId) => withId(folderId, input.onSelectFolder)}
          onOpenRequest={({ requestId, folderId }) =>
            withId(folderId, (folder) =>
              withId(requestId, (request) => input.onSelectRequest({ requestId: request, folderId: folder })),
            )
          }
        />
      );
  }
}

function EditorView({
  input,
  tab,
  draft,
}: {
  input: WorkspaceBodyInput;
  tab: OpenTab;
  draft: RequestDraft;
}): ReactNode {
  const shown = shownResponse(input.response, tab, input.activeExample);
  const keys = editorKeys(tab);
  const flags = editorFlags(tab, shown, input, input.exampleDetailQuery);
  const config = input.responsePanelConfig;
  return (
    <div className="flex min-h-0 min-w-0 flex-1 flex-col" data-slot="request-view">
      <div data-tour="request-bar" key={`bar:${keys.editorIdentity}`}>
        <RequestBar
          draft={draft}
          dirty={input.dirty}
          isExample={flags.isExample}
          saving={flags.saving}
          sending={input.isCurrentTabSending}
          urlHistoryKey={keys.urlHistoryKey}
          onChange={input.handleEditorChange}
          onCancel={input.handleCancelSend}
          onSave={() => void input.handleSave()}
          onSend={input.handleSend}
        />
      </div>
      <SplitView
        direction={config.direction}
        size={input.responsePanelSize}
        minSize={config.minSize}
        maxSize={config.maxSize}
        onSizeChange={input.setResponsePanelSize}
        editor={
          <RequestEditor
            key={keys.editorIdentity}
            draft={draft}
            requestId={tab.requestId}
            subTab={tab.editorSubTab ?? "params"}
            equalWidth={isSidePlacement(input.responsePlacement)}
            historyKeyPrefix={keys.historyPrefix}
            syncKey={keys.revision}
            clearSelection={input.responseModelTabActive}
            onChange={input.handleEditorChange}
            onSend={input.handleSend}
            onSubTabChange={(pane) => input.setTabEditorSubTab(tab.id, pane)}
          />
        }
        response={
          <ResponsePanel
            key={keys.responseIdentity}
            request={draft}
            response={shown}
            errorMessage={input.errorMessage}
            failedRequest={input.failedRequest}
            cancelled={input.cancelled}
            isSending={input.isCurrentTabSending}
            theme={input.resolvedTheme}
            placement={input.responsePlacement}
            canSaveAsExample={flags.canSaveAsExample}
            isSavingExample={flags.isSavingExample}
            onSaveAsExample={input.handleSaveAsExample}
            isExample={flags.isExample}
            isLoadingExample={flags.isLoadingExample}
            exampleContentKey={keys.exampleContentKey}
            onExampleResponseChange={flags.isExample ? input.handleExampleResponseChange : undefined}
            onModelTabActiveChange={input.setResponseModelTabActive}
          />
        }
      />
    </div>
  );
}
