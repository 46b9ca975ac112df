import { Check, Folder, FolderKanban, FolderOpen, Layers } from "lucide-react";
import { useMemo } from "react";
import { cx, Spinner } from "../../foundation";
import type { Project, RecordId, WorkspaceTree } from "../../service";
import { counted, sectionHeadingClass } from "./fieldStyles";
import { projectColour, projectCounts } from "./projectSummary";

export interface DocsProjectPickerProps {
  workspace: WorkspaceTree | null | undefined;
  isLoading: boolean;
  selectedProjectId: RecordId | null;
  onSelect: (project: Project) => void;
}

function ProjectRow({
  project,
  selected,
  onSelect,
}: {
  project: Project;
  selected: boolean;
  onSelect: (project: Project) => void;
}) {
  const counts = useMemo(() => projectCounts(project), [project]);
  const colour = projectColour(project.color);
  return (
    <button
      type="button"
      data-selected={selected ? "true" : undefined}
      onClick={() => onSelect(project)}
      className={cx(
        "flex w-full items-center gap-3 rounded-xl border p-3 text-left transition-colors",
        selected
          ? "border-pm-orange bg-pm-orange/5 shadow-[0_0_0_3px_color-mix(in_srgb,var(--pm-orange)_8%,transparent)]"
          : "border-pm-border bg-pm-bg-2 hover:border-pm-border-strong hover:bg-pm-bg-3",
      )}
    >
      <span
        className="flex h-10 w-10 shrink-0 items-center justify-center rounded-lg"
        style={{ background: `color-mix(in srgb, ${colour} 12%, transparent)`, color: colour }}
      >
        <FolderKanban size={18} />
      </span>
      <span className="flex min-w-0 flex-1 flex-col gap-1">
        <span className="truncate text-sm font-semibold text-pm-text">{project.name}</span>
        <span className="flex items-center gap-3 text-xs text-pm-muted">
          <span className="flex items-center gap-1">
            <Folder size={12} />
            {counted(counts.folders, "folder", "folders")}
          </span>
          <span className="flex items-center gap-1">
            <FolderOpen size={12} />
            {counted(counts.endpoints, "endpoint", "endpoints")}
          </span>
        </span>
      </span>
      <span
        className={cx(
          "flex h-5 w-5 shrink-0 items-center justify-center rounded-full border",
          selected ? "border-pm-orange bg-pm-orange text-white" : "border-pm-border",
        )}
      >
        {selected && <Check size={12} strokeWidth={3} />}
      </span>
    </button>
  );
}

export function DocsProjectPicker({ workspace, isLoading, selectedProjectId, onSelect }: DocsProjectPickerProps) {
  if (isLoading) {
    return (
      <div className="flex items-center justify-center gap-2 py-12 text-sm text-pm-muted">
        <Spinner size="sm" />
        Loading workspace…
      </div>
    );
  }
  const projects = workspace?.projects ?? [];
  if (projects.length === 0) {
    return (
      <div className="flex flex-col items-center gap-3 py-12 text-center">
        <span className="flex h-14 w-14 items-center justify-center rounded-2xl bg-pm-bg-3 text-pm-muted">
          <Layers size={24} />
        </span>
        <p className="text-sm font-semibold text-pm-text">No projects found</p>
        <p className="max-w-[20rem] text-xs text-pm-muted">
          Create a project in your workspace first, then come back to export it as documentation.
        </p>
      </div>
    );
  }
  return (
    <div className="flex flex-col gap-2">
      <h3 className={sectionHeadingClass}>Select a project to export</h3>
      {projects.map((project) => (
        <ProjectRow
          key={String(project.id)}
          project={project}
          selected={selectedProjectId !== null && project.id === selectedProjectId}
          onSelect={onSelect}
        />
      ))}
    </div>
  );
}
