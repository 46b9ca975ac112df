// The header's workspace switcher: change the active workspace, create one, and rename or delete
// the member's own. The empty workspace body asks for the create prompt by a window event.
import { useQueryClient } from "@tanstack/react-query";
import { Check, ChevronDown, Pencil, Plus, Trash2 } from "lucide-react";
import { useEffect, useState } from "react";
import { Button, ConfirmDialog, NamePromptDialog, Popover, Skeleton, cx, toast } from "../../foundation";
import { apiErrorText, refreshStaleWorkspaces, workspaceTreeKey } from "../../service";
import {
  sameId,
  useActiveWorkspace,
  useCreateWorkspace,
  useDeleteWorkspace,
  useRenameWorkspace,
  type MergedWorkspace,
} from "../../sync";
import { OPEN_CREATE_WORKSPACE_EVENT } from "../body";
import { groupWorkspaces, successorAfterDelete, workspaceInitials } from "./workspaceList";

interface Target {
  id: number | string;
  name: string;
}

type BadgeTone = "active" | "invited" | "plain";

const badgeTone: Record<BadgeTone, string> = {
  active: "bg-gradient-to-br from-[var(--pm-orange)] to-[color-mix(in_srgb,var(--pm-orange)_60%,#ffb38a)] text-white",
  invited: "bg-violet-500/15 text-violet-600 dark:text-violet-300",
  plain: "bg-pm-bg-3 text-pm-text",
};

function InitialsBadge({ name, tone, size = 22 }: { name: string; tone: BadgeTone; size?: number }) {
  return (
    <span
      aria-hidden="true"
      className={cx("flex shrink-0 items-center justify-center rounded-md text-[10px] font-bold", badgeTone[tone])}
      style={{ width: size, height: size }}
    >
      {workspaceInitials(name) || "W"}
    </span>
  );
}

/** Runs a workspace call: on failure the error toast and the failure passed on (the dialog stays). */
async function announced<T>(run: () => Promise<T>, success: string): Promise<T> {
  try {
    const result = await run();
    toast.success(success);
    return result;
  } catch (error) {
    toast.error(apiErrorText(error));
    throw error;
  }
}

function WorkspaceRow({
  workspace,
  isActive,
  onChoose,
  onRename,
  onDelete,
}: {
  workspace: MergedWorkspace;
  isActive: boolean;
  onChoose: () => void;
  onRename: () => void;
  onDelete: () => void;
}) {
  const tone: BadgeTone = isActive ? "active" : workspace.isInvited ? "invited" : "plain";
  return (
    <li
      className="group relative flex items-center rounded-md hover:bg-pm-bg-3"
      data-active={isActive || undefined}
      data-workspace-id={String(workspace.id)}
    >
      <button
        type="button"
        className="flex min-w-0 flex-1 items-center gap-2.5 px-2 py-1.5 text-left outline-none focus-visible:ring-2 focus-visible:ring-accent"
        onClick={onChoose}
      >
        <InitialsBadge name={workspace.name} tone={tone} size={28} />
        <span className="flex min-w-0 flex-1 flex-col">
          <span className="flex min-w-0 items-center gap-1.5">
            <span className="truncate text-[13px] font-medium text-pm-text">{workspace.name}</span>
            {workspace.isInvited && (
              <span className="shrink-0 rounded bg-violet-500/15 px-1 text-[9px] font-semibold text-violet-600 uppercase dark:text-violet-300">
                Invited
              </span>
            )}
          </span>
          <span className="truncate text-[11px] text-pm-muted">{workspace.slug}</span>
        </span>
        {isActive && <Check size={14} className="shrink-0 text-accent" aria-label="Active workspace" />}
      </button>
      {!workspace.isInvited && (
        <span className="absolute top-1/2 right-7 hidden -translate-y-1/2 items-center gap-0.5 group-focus-within:flex group-hover:flex">
          <Button
            isIconOnly
            size="sm"
            variant="light"
            className="h-6 w-6 min-w-6"
            aria-label={`Rename ${workspace.name}`}
            onPress={onRename}
          >
            <Pencil size={12} />
          </Button>
          <Button
            isIconOnly
            size="sm"
            variant="light"
            color="danger"
            className="h-6 w-6 min-w-6"
            aria-label={`Delete ${workspace.name}`}
            onPress={onDelete}
          >
            <Trash2 size={12} />
          </Button>
        </span>
      )}
    </li>
  );
}

export function WorkspaceSwitcher() {
  const client = useQueryClient();
  const { workspaces, active, activeId, setActiveId, isPending } = useActiveWorkspace();
  const createWorkspace = useCreateWorkspace();
  const renameWorkspace = useRenameWorkspace();
  const deleteWorkspace = useDeleteWorkspace();
  const [open, setOpen] = useState(false);
  const [createOpen, setCreateOpen] = useState(false);
  const [renameTarget, setRenameTarget] = useState<Target | null>(null);
  const [deleteTarget, setDeleteTarget] = useState<Target | null>(null);

  useEffect(() => {
    const openCreate = () => {
      setOpen(true);
      setCreateOpen(true);
    };
    window.addEventListener(OPEN_CREATE_WORKSPACE_EVENT, openCreate);
    return () => window.removeEventListener(OPEN_CREATE_WORKSPACE_EVENT, openCreate);
  }, []);

  // Opened, the list catches up with what changed elsewhere once it is stale.
  useEffect(() => {
    if (open) void refreshStaleWorkspaces(client);
  }, [open, client]);

  const choose = (workspace: MergedWorkspace) => {
    setOpen(false);
    if (activeId !== null && sameId(workspace.id, activeId)) return;
    const id = Number(workspace.id);
    setActiveId(id);
    void client.invalidateQueries({ queryKey: workspaceTreeKey(id) });
  };

  const submitCreate = async (name: string) => {
    await announced(() => createWorkspace.mutateAsync({ name }), "Workspace created");
    setOpen(false);
  };

  const submitRename = async (name: string) => {
    if (!renameTarget) return;
    const { id } = renameTarget;
    await announced(() => renameWorkspace.mutateAsync({ id, name }), "Workspace renamed");
    if (activeId !== null && sameId(id, activeId)) void client.invalidateQueries({ queryKey: workspaceTreeKey(id) });
  };

  const confirmDelete = async () => {
    if (!deleteTarget) return;
    const { id } = deleteTarget;
    const successor = successorAfterDelete(workspaces, id);
    await announced(() => deleteWorkspace.mutateAsync(id), "Workspace deleted");
    if (activeId !== null && sameId(id, activeId)) setActiveId(successor);
    setOpen(false);
  };

  const groups = groupWorkspaces(workspaces);
  const activeName = active?.name ?? "";
  const shownName = active?.name ?? "Workspaces";

  return (
    <>
      <Popover
        isOpen={open}
        onOpenChange={setOpen}
        placement="bottom start"
        offset={8}
        aria-label="Workspaces"
        className="w-[320px] p-1.5"
        trigger={
          // Named by the workspace it shows (the initials are decoration), so it can be said or
          // found as seen; only the loading placeholder needs a name of its own.
          <Button
            size="sm"
            variant="light"
            className="h-8 max-w-[260px] gap-2 px-2 text-pm-text"
            aria-label={isPending ? "Switch workspace" : undefined}
          >
            <InitialsBadge name={activeName} tone="active" />
            {isPending ? (
              <Skeleton className="h-3 w-24" />
            ) : (
              <span className="truncate text-[13px] font-semibold">{shownName}</span>
            )}
            <ChevronDown size={14} className="shrink-0 text-pm-muted" aria-hidden="true" />
          </Button>
        }
      >
        <div className="max-h-[288px] overflow-y-auto">
          {groups.length === 0 && <p className="px-2 py-3 text-[12px] text-pm-muted">No workspaces yet.</p>}
          {groups.map((group) => (
            <section key={group.heading ?? "all"} aria-label={group.heading ?? undefined}>
              {group.heading && (
                <h3 className="px-2 pt-2 pb-1 text-[10px] font-semibold tracking-wide text-pm-muted uppercase">
                  {group.heading}
                </h3>
              )}
              <ul className="flex flex-col gap-0.5">
                {group.items.map((workspace) => (
                  <WorkspaceRow
                    key={String(workspace.id)}
                    workspace={workspace}
                    isActive={activeId !== null && sameId(workspace.id, activeId)}
                    onChoose={() => choose(workspace)}
                    onRename={() => {
                      setOpen(false);
                      setRenameTarget({ id: workspace.id, name: workspace.name });
                    }}
                    onDelete={() => {
                      setOpen(false);
                      setDeleteTarget({ id: workspace.id, name: workspace.name });
                    }}
                  />
                ))}
              </ul>
            </section>
          ))}
        </div>
        <div className="mt-1.5 border-t border-pm-border pt-1.5">
          <Button
            size="sm"
            variant="light"
            fullWidth
            className="justify-start text-pm-text"
            startContent={<Plus size={14} />}
            onPress={() => {
              setOpen(false);
              setCreateOpen(true);
            }}
          >
            Create new workspace
          </Button>
        </div>
      </Popover>
      <NamePromptDialog
        isOpen={createOpen}
        title="Create workspace"
        placeholder="Workspace name"
        submitLabel="Create"
        initialValue=""
        isSubmitting={createWorkspace.isPending}
        onOpenChange={setCreateOpen}
        onSubmit={submitCreate}
      />
      <NamePromptDialog
        isOpen={renameTarget !== null}
        title="Rename workspace"
        placeholder="Workspace name"
        submitLabel="Save"
        initialValue={renameTarget?.name ?? ""}
        isSubmitting={renameWorkspace.isPending}
        onOpenChange={(isOpen) => !isOpen && setRenameTarget(null)}
        onSubmit={submitRename}
      />
      <ConfirmDialog
        isOpen={deleteTarget !== null}
        title="Delete workspace"
        description={`Delete workspace "${deleteTarget?.name ?? ""}"? This cannot be undone.`}
        confirmLabel="Delete"
        confirmColor="danger"
        isConfirmLoading={deleteWorkspace.isPending}
        onOpenChange={(isOpen) => !isOpen && setDeleteTarget(null)}
        onConfirm={confirmDelete}
      />
    </>
  );
}
