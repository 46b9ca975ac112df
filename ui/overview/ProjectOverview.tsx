import { Folder as FolderIcon, Plus } from "lucide-react";
import { Button } from "../foundation";
import type { Project, RecordId } from "../service";
import { countText, folderContentsText, projectColor } from "./summary";

export interface ProjectOverviewProps {
  project: Project;
  onAddFolder: () => void;
  onSelectFolder: (folderId: RecordId) => void;
}

/** The project's root folders as cards, and the way to add one. */
export function ProjectOverview({ project, onAddFolder, onSelectFolder }: ProjectOverviewProps) {
  const color = projectColor(project);
  return (
    <div className="h-full overflow-y-auto" data-slot="project-overview">
      <div className="mx-auto flex max-w-4xl flex-col gap-5 px-6 py-8">
        <header className="flex items-center gap-3">
          <div
            className="flex h-10 w-10 shrink-0 items-center justify-center rounded-lg"
            style={{ color, backgroundColor: `color-mix(in srgb, ${color} 12%, transparent)` }}
            data-slot="project-tile"
          >
            <FolderIcon size={18} />
          </div>
          <div className="min-w-0 flex-1">
            <div className="text-[11px] font-medium uppercase tracking-wide text-pm-muted">Project</div>
            <h1 className="truncate text-lg font-semibold text-pm-text">{project.name}</h1>
          </div>
          <Button size="sm" color="primary" startContent={<Plus size={14} />} onPress={onAddFolder}>
            Add folder
          </Button>
        </header>
        <p className="text-[12px] text-pm-muted" data-slot="folder-count">
          {countText(project.folders.length, "folder")}
        </p>
        <div className="grid grid-cols-1 gap-3 sm:grid-cols-2">
          {project.folders.map((folder) => (
            <button
              key={String(folder.id)}
              type="button"
              onClick={() => onSelectFolder(folder.id)}
              className="flex flex-col items-start gap-1 rounded-xl border border-pm-border bg-pm-bg-2 px-4 py-3 text-left hover:border-pm-border-strong"
              data-slot="folder-card"
            >
              <span className="flex w-full items-center gap-2 truncate text-[13px] font-medium text-pm-text">
                <FolderIcon size={14} style={{ color }} />
                {folder.name}
              </span>
              <span className="text-[11px] text-pm-muted">{folderContentsText(folder)}</span>
            </button>
          ))}
          <button
            type="button"
            onClick={onAddFolder}
            className="rounded-xl border border-dashed border-pm-border px-4 py-3 text-[13px] text-pm-muted hover:border-pm-orange hover:text-pm-orange"
          >
            + Add folder
          </button>
        </div>
      </div>
    </div>
  );
}
