// Every dialog the workspace window hosts. They are always mounted and only open and close by
// the controller's flags; their answers go back to the controller's operations.
import { ConfirmDialog, ExportedFileModal, NamePromptDialog, UnsavedChangesDialog } from "../../foundation";
import { deleteDialogMessage, deleteDialogTitle, type TreeDeleteIntent } from "../../tree";
import { AutoRequestDialog } from "../../autorequest";
import { CollectionImportDialog } from "../../import";
import { namePromptKey, unsavedTabText, workspaceNameOf, type WorkspaceLayoutProps } from "./layoutContract";
import { submitNamePrompt } from "./namePromptSubmit";

function confirmTreeDelete(intent: TreeDeleteIntent, props: WorkspaceLayoutProps) {
  switch (intent.kind) {
    case "request":
      return props.handleDeleteRequest(intent.folderId, intent.requestId);
    case "folder":
      return props.handleDeleteFolder(intent.folderId, intent.parent);
    case "project":
      return props.handleDeleteProject(intent.projectId);
    case "example":
      return props.handleDeleteExample({
        folderId: intent.folderId,
        requestId: intent.requestId,
        exampleId: intent.exampleId,
      });
  }
}

export function WorkspaceDialogs(props: WorkspaceLayoutProps) {
  const { pendingCloseTab, treeDeleteIntent, namePromptTarget, namePromptConfig } = props;

  const saveAndCloseTab = async () => {
    const tab = props.pendingCloseTabRef.current;
    if (!tab) return false;
    if (!(await props.handleSave(tab))) return false;
    props.performCloseTab(tab);
    return true;
  };

  const saveAndCloseEnvironments = async () => {
    const save = props.envSaveShortcutRef.current;
    if (!save || (await save()) !== true) return false;
    props.closeEnvironmentsManager();
    return true;
  };

  return (
    <>
      <CollectionImportDialog
        isOpen={props.importOpen}
        workspaceId={props.activeId}
        workspaceName={workspaceNameOf(props.workspace, props.activeWorkspaceMeta)}
        onClose={() => props.setImportOpen(false)}
      />
      <ExportedFileModal
        isOpen={props.exportDoneOpen}
        filePath={props.exportDonePath ?? undefined}
        projectName={props.exportDoneProjectName ?? undefined}
        onClose={() => {
          props.setExportDoneOpen(false);
          props.setExportDonePath(null);
          props.setExportDoneProjectName(null);
        }}
      />
      {/* Drawn anew for each tab asked about in turn. */}
      <UnsavedChangesDialog
        key={pendingCloseTab?.id}
        isOpen={pendingCloseTab !== null}
        title="Unsaved changes"
        description={unsavedTabText(pendingCloseTab)}
        isSaving={props.updateRequestM.isPending || props.createRequestM.isPending || props.updateExampleM.isPending}
        onOpenChange={(open) => !open && props.setPendingCloseTab(null)}
        onDiscard={() => {
          const tab = props.pendingCloseTabRef.current;
          if (tab) props.discardAndCloseTab(tab);
        }}
        onSaveAndClose={saveAndCloseTab}
      />
      <UnsavedChangesDialog
        isOpen={props.pendingCloseEnv}
        title="Unsaved changes"
        description="Environment variables have unsaved changes. Save before closing?"
        isSaving={props.envSaving}
        onOpenChange={(open) => !open && props.setPendingCloseEnv(false)}
        onDiscard={() => {
          props.envDiscardRef.current?.();
          props.closeEnvironmentsManager();
        }}
        onSaveAndClose={saveAndCloseEnvironments}
      />
      <ConfirmDialog
        isOpen={treeDeleteIntent !== null}
        title={treeDeleteIntent ? deleteDialogTitle(treeDeleteIntent) : ""}
        description={(treeDeleteIntent && deleteDialogMessage(treeDeleteIntent)) || undefined}
        confirmLabel="Delete"
        cancelLabel="Cancel"
        confirmColor="danger"
        onOpenChange={(open) => !open && props.setTreeDeleteIntent(null)}
        onConfirm={() => (treeDeleteIntent ? confirmTreeDelete(treeDeleteIntent, props) : undefined)}
      />
      {namePromptTarget && namePromptConfig && (
        <NamePromptDialog
          key={namePromptKey(namePromptTarget)}
          isOpen
          title={namePromptConfig.title}
          description={namePromptConfig.description}
          placeholder={namePromptConfig.placeholder}
          submitLabel={namePromptConfig.submitLabel}
          initialValue={namePromptConfig.initialValue}
          cancelLabel="Cancel"
          isSubmitting={props.namePromptSubmitPending}
          onOpenChange={(open) => !open && props.setNamePromptTarget(null)}
          onSubmit={(name) => submitNamePrompt(namePromptTarget, name, props)}
        />
      )}
      <AutoRequestDialog
        isOpen={props.autoRequestOpen}
        workspace={props.workspace ?? null}
        workspaceId={props.activeId}
        environments={props.envs}
        onClose={() => props.setAutoRequestOpen(false)}
      />
    </>
  );
}
