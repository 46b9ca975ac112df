import { ArrowRight, Boxes, Folder, FolderPlus, LayoutGrid, Plus, Send, Variable } from "lucide-react";
import { useMemo } from "react";
import { Button } from "../foundation";
import type { RecordId, WorkspaceTree } from "../service";
import { MethodLabel } from "./MethodLabel";
import { StatCard } from "./StatCard";
import {
  flattenWorkspaceRequests,
  projectColor,
  projectRequestCount,
  requestName,
  workspaceCounts,
  type WorkspaceRequestEntry,
} from "./summary";

export const LISTED_REQUESTS = 25;
export const FOLDER_CHIPS = 6;

export interface WorkspaceOverviewProps {
  workspace: WorkspaceTree | null;
  onAddProject: () => void;
  onOpenEnvironments: () => void;
  onOpenRequest: (target: { requestId: RecordId; folderId: RecordId }) => void;
  onOpenFolder: (folderId: RecordId) => void;
}

const pill = "rounded-full bg-pm-bg-3 px-2 py-0.5 text-[11px] font-medium text-pm-muted";
const sectionClass = "flex min-w-0 flex-col rounded-xl border border-pm-border bg-pm-bg-2";

/** The workspace's counts, its first requests and its projects; every next step goes to the caller. */
export function WorkspaceOverview({
  workspace,
  onAddProject,
  onOpenEnvironments,
  onOpenRequest,
  onOpenFolder,
}: WorkspaceOverviewProps) {
  const entries = useMemo(() => (workspace ? flattenWorkspaceRequests(workspace) : []), [workspace]);
  const counts = useMemo(() => (workspace ? workspaceCounts(workspace) : null), [workspace]);
  if (!workspace || !counts) return null;
  return (
    <div className="h-full overflow-y-auto" data-slot="workspace-overview">
      <div className="mx-auto flex max-w-5xl flex-col gap-6 px-6 py-8">
        <header className="flex items-start gap-4">
          <div
            className="flex h-12 w-12 shrink-0 items-center justify-center rounded-xl text-white"
            style={{ background: "var(--pm-accent-gradient)", boxShadow: "var(--pm-accent-shadow)" }}
          >
            <LayoutGrid size={22} />
          </div>
          <div className="min-w-0 flex-1">
            <div className="text-[11px] font-medium uppercase tracking-wide text-pm-muted">Workspace overview</div>
            <h1 className="truncate text-xl font-semibold text-pm-text">{workspace.name}</h1>
            <p className="text-[13px] text-pm-muted">
              Browse your APIs, jump into a saved request, or start something new.
            </p>
          </div>
          <div className="hidden shrink-0 gap-2 md:flex">
            <Button size="sm" color="primary" startContent={<Plus size={14} />} onPress={onAddProject}>
              New project
            </Button>
            <Button size="sm" variant="bordered" startContent={<Variable size={14} />} onPress={onOpenEnvironments}>
              Environments
            </Button>
          </div>
        </header>

        <div className="grid grid-cols-2 gap-3 sm:grid-cols-4">
          <StatCard icon={<Boxes size={18} />} label="Projects" value={counts.projects} accent />
          <StatCard icon={<Folder size={18} />} label="Folders" value={counts.folders} tint="#5fa6f5" />
          <StatCard icon={<Send size={18} />} label="Requests" value={counts.requests} tint="#6bbf59" />
          <StatCard icon={<Variable size={18} />} label="Environments" value={counts.environments} tint="#b675f0" />
        </div>

        {workspace.projects.length === 0 ? (
          <div
            className="flex flex-col items-center gap-2 rounded-xl border border-dashed border-pm-border px-6 py-10 text-center"
            data-slot="empty-workspace"
          >
            <FolderPlus size={28} className="text-pm-orange" />
            <div className="text-[15px] font-semibold text-pm-text">Your workspace is empty</div>
            <p className="max-w-md text-[13px] text-pm-muted">
              Create a project to organize folders and requests. You can import from Postman later as well.
            </p>
            <Button size="sm" color="primary" className="mt-2" onPress={onAddProject}>
              Create your first project
            </Button>
          </div>
        ) : (
          <div className="grid gap-4 lg:grid-cols-[1.4fr_1fr]">
            <section className={sectionClass} aria-label="Requests">
              <div className="flex items-center gap-2 border-b border-pm-border px-4 py-3">
                <h2 className="text-[13px] font-semibold text-pm-text">Requests</h2>
                <span className={pill} data-slot="request-total">
                  {entries.length}
                </span>
              </div>
              {entries.length === 0 ? (
                <p className="px-4 py-6 text-[13px] text-pm-muted">
                  No requests yet. Open a folder in the sidebar and add one.
                </p>
              ) : (
                <ul className="max-h-[420px] overflow-y-auto p-2">
                  {entries.slice(0, LISTED_REQUESTS).map((entry) => (
                    <li key={`${String(entry.folderId)}:${String(entry.request.id)}`}>
                      <RequestRow
                        entry={entry}
                        onOpen={() => onOpenRequest({ requestId: entry.request.id, folderId: entry.folderId })}
                      />
                    </li>
                  ))}
                </ul>
              )}
            </section>

            <section className={sectionClass} aria-label="Projects">
              <div className="flex items-center gap-2 border-b border-pm-border px-4 py-3">
                <h2 className="flex-1 text-[13px] font-semibold text-pm-text">Projects</h2>
                <Button size="sm" variant="light" startContent={<Plus size={13} />} onPress={onAddProject}>
                  New
                </Button>
              </div>
              <ul className="flex max-h-[420px] flex-col gap-1 overflow-y-auto p-2">
                {workspace.projects.map((project) => {
                  const color = projectColor(project);
                  const more = project.folders.length - FOLDER_CHIPS;
                  return (
                    <li key={String(project.id)} className="rounded-lg px-2 py-2" data-slot="project-entry">
                      <div className="flex items-center gap-2">
                        <Folder size={15} style={{ color }} data-slot="project-icon" />
                        <span className="min-w-0 flex-1 truncate text-[13px] font-medium text-pm-text">
                          {project.name}
                        </span>
                        <span className={pill} data-slot="project-requests">
                          {projectRequestCount(project)}
                        </span>
                      </div>
                      {project.folders.length > 0 && (
                        <div className="mt-2 flex flex-wrap items-center gap-1.5 pl-6">
                          {project.folders.slice(0, FOLDER_CHIPS).map((folder) => (
                            <Button
                              key={String(folder.id)}
                              size="sm"
                              variant="flat"
                              className="h-6 px-2 text-[11px]"
                              startContent={<Folder size={11} />}
                              onPress={() => onOpenFolder(folder.id)}
                            >
                              <span className="max-w-[100px] truncate">{folder.name}</span>
                            </Button>
                          ))}
                          {more > 0 && <span className="text-[11px] text-pm-muted">{`+${more} more`}</span>}
                        </div>
                      )}
                    </li>
                  );
                })}
              </ul>
            </section>
          </div>
        )}

        <p
          className="rounded-xl border border-pm-border bg-pm-bg-2 px-4 py-3 text-[12px] text-pm-muted"
          data-slot="overview-tip"
        >
          <span className="font-semibold text-pm-text">Tip:</span> Use{" "}
          <code className="rounded bg-pm-bg-3 px-1 font-mono text-pm-text">{"{{VAR_NAME}}"}</code> in URLs, headers and
          bodies — they'll be replaced with environment values when you send the request.
        </p>
      </div>
    </div>
  );
}

function RequestRow({ entry, onOpen }: { entry: WorkspaceRequestEntry; onOpen: () => void }) {
  return (
    <button
      type="button"
      onClick={onOpen}
      className="group flex w-full items-center gap-3 rounded-lg px-2 py-2 text-left hover:bg-pm-bg-3"
      data-slot="request-row"
    >
      <MethodLabel request={entry.request} />
      <span className="min-w-0 flex-1">
        <span className="block truncate text-[13px] text-pm-text">{requestName(entry.request)}</span>
        <span className="flex items-center gap-1.5 truncate text-[11px] text-pm-muted">
          <span
            className="inline-block h-1.5 w-1.5 shrink-0 rounded-full"
            style={{ backgroundColor: entry.projectColor }}
            data-slot="project-dot"
          />
          {`${entry.projectName} / ${entry.folderName}`}
        </span>
      </span>
      <ArrowRight size={14} className="shrink-0 text-pm-muted opacity-0 group-hover:opacity-100" />
    </button>
  );
}
