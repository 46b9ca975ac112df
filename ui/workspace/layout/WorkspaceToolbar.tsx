// The row above the tab bar: the workspace's name, and the import, environments, documentation
// and new-request buttons.
import { BookOpen, FilePlus2, Import, SlidersHorizontal } from "lucide-react";
import { Button } from "../../foundation";
import { WORKSPACE_PARAM } from "../../sync";
import { InstalledVersionBadge } from "../../updates";
import type { WorkspaceLayoutProps } from "./layoutContract";

type ToolbarProps = Pick<
  WorkspaceLayoutProps,
  | "activeId"
  | "activeWorkspaceMeta"
  | "envs"
  | "selection"
  | "navigate"
  | "setImportOpen"
  | "openEnvironmentsManager"
  | "handleAddRequest"
>;

export const DOCS_ROUTE = "/export-docs";

export function WorkspaceToolbar({
  activeId,
  activeWorkspaceMeta,
  envs,
  selection,
  navigate,
  setImportOpen,
  openEnvironmentsManager,
  handleAddRequest,
}: ToolbarProps) {
  const none = activeId === null;
  const enabledCount = envs.length;
  const openDocs = () => {
    // The export page takes its workspace from the address.
    const search = new URLSearchParams({ [WORKSPACE_PARAM]: String(activeId) });
    void navigate({ pathname: DOCS_ROUTE, search: `?${search.toString()}` });
  };
  return (
    <div
      className="flex h-9 shrink-0 items-center gap-2 border-b border-pm-border px-3"
      role="toolbar"
      aria-label="Workspace"
    >
      <span className="min-w-0 flex-1 truncate text-[13px] font-semibold text-pm-text">
        {activeWorkspaceMeta?.name ?? ""}
      </span>
      <div className="flex shrink-0 items-center gap-1.5">
        <InstalledVersionBadge />
        <Button
          size="sm"
          variant="light"
          className="h-7 text-pm-text"
          startContent={<Import size={14} />}
          isDisabled={none}
          onPress={() => setImportOpen(true)}
        >
          Import
        </Button>
        <Button
          size="sm"
          variant="light"
          className="h-7 text-pm-text"
          startContent={<SlidersHorizontal size={14} />}
          isDisabled={none}
          data-tour="environments-btn"
          onPress={openEnvironmentsManager}
        >
          Environments
          {enabledCount > 0 && (
            <span className="rounded-full bg-accent px-1.5 text-[10px] leading-4 font-semibold text-white">
              {enabledCount}
            </span>
          )}
        </Button>
        <Button
          size="sm"
          variant="light"
          className="h-7 text-pm-text"
          startContent={<BookOpen size={14} />}
          isDisabled={none || activeWorkspaceMeta?.isInvited === true}
          data-tour="export-docs-btn"
          onPress={openDocs}
        >
          Generate docs
        </Button>
        {selection?.kind === "folder" && (
          <Button
            size="sm"
            color="primary"
            className="h-7"
            startContent={<FilePlus2 size={14} />}
            onPress={() => void handleAddRequest(selection.folderId)}
          >
            New request
          </Button>
        )}
      </div>
    </div>
  );
}
