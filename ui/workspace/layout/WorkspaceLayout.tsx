// The workspace window's arrangement: header, resizable sidebar with the tree, toolbar, tab bar,
// body, and the hosted dialogs. It keeps no state: everything comes from the controller.
import { AppLoadingOverlay } from "../../foundation";
import { WorkspaceVariables } from "../../environments";
import { TabBar } from "../../tabs";
import { AppHeader } from "../header/AppHeader";
import { saveUnsavedWork } from "../unsavedWork";
import { WorkspaceSidebar } from "../../sidebar";
import { ResizablePanel } from "../body";
import type { WorkspaceLayoutProps } from "./layoutContract";
import { WorkspaceDialogs } from "./WorkspaceDialogs";
import { WorkspaceToolbar } from "./WorkspaceToolbar";
import { WorkspaceUnavailablePage } from "./WorkspaceUnavailablePage";

export const SIDEBAR_WIDTH_KEY = "quvo-pm-sidebar-width";

function Sidebar(props: WorkspaceLayoutProps) {
  return (
    <ResizablePanel
      direction="horizontal"
      defaultSize={300}
      minSize={200}
      maxSize={520}
      storageKey={SIDEBAR_WIDTH_KEY}
      className="flex h-full shrink-0"
    >
      <div data-tour="sidebar-tree" className="flex h-full min-w-0 flex-1 flex-col">
        <WorkspaceSidebar
          workspace={props.workspace ?? null}
          isLoading={props.isWorkspaceDetailLoading}
          isError={props.isError}
          expanded={props.expanded}
          onToggle={props.onToggle}
          selection={props.selection}
          canPaste={props.canPasteTree}
          canReorder={props.canReorderTree}
          isSavingFolderOrder={props.isSavingFolder}
          onSelectProject={props.onSelectProject}
          onSelectFolder={props.onSelectFolder}
          onSelectRequest={props.onSelectRequest}
          onOpenExample={props.onOpenExample}
          onAddProject={props.handleAddProject}
          onRenameProject={props.handleRenameProject}
          onRenameFolder={props.handleRenameFolder}
          onRenameRequest={props.handleRenameRequest}
          onRenameExample={props.handleRenameExample}
          onMoveTreeItem={props.handleMoveTreeItem}
          onReorderRequests={props.handleReorderRequests}
          onQueueDelete={props.setTreeDeleteIntent}
          onTreeAction={props.handleTreeAction}
          onCopySelection={props.handleCopySelection}
          onPasteSelection={props.handlePasteSelection}
        />
      </div>
    </ResizablePanel>
  );
}

export function WorkspaceLayout(props: WorkspaceLayoutProps) {
  const extraTab = props.environmentsOpen
    ? {
        id: "env-manager-tab",
        title: "Environments",
        isActive: props.environmentsTabActive,
        onSelect: props.openEnvironmentsManager,
        onClose: props.requestCloseEnvironmentsManager,
      }
    : null;
  return (
    <WorkspaceVariables
      workspaceId={props.activeId}
      projectId={props.currentProjectIdForEnvironments}
      environments={props.envs}
      allEnvironments={props.allCurrentProjectEnvironments}
    >
      <div className="pm-app fixed inset-0 flex flex-col" data-page="workspace">
        {props.isBootstrapping && <AppLoadingOverlay />}
        <AppHeader
          saveUnsavedWork={() =>
            saveUnsavedWork({ saveTab: props.handleSave, saveVariables: props.envSaveShortcutRef.current })
          }
        />
        <div className="flex min-h-0 flex-1">
          {props.showUnavailableFullPage ? (
            <WorkspaceUnavailablePage
              workspaceId={props.activeId}
              workspaceName={props.activeWorkspaceMeta?.name ?? null}
              isRetrying={props.isFetching}
              onRetryWorkspace={() => void props.refetch()}
            />
          ) : (
            <>
              <Sidebar {...props} />
              <main className="flex min-w-0 flex-1 flex-col">
                <WorkspaceToolbar {...props} />
                <TabBar
                  projectId={props.tabsProjectId}
                  onSelectTab={props.handleTabSelect}
                  onCloseTab={props.handleCloseTabRequest}
                  extraTab={extraTab}
                />
                <div className="flex min-h-0 flex-1 flex-col">{props.renderBody()}</div>
              </main>
            </>
          )}
        </div>
        <WorkspaceDialogs {...props} />
      </div>
    </WorkspaceVariables>
  );
}
