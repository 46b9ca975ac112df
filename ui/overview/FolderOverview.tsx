import { FolderPlus, Layers, Plus } from "lucide-react";
import { Button } from "../foundation";
import type { Folder, RecordId } from "../service";
import { MethodLabel } from "./MethodLabel";
import { folderContentsText, requestName } from "./summary";

export interface FolderOverviewProps {
  folder: Folder;
  onAddRequest: () => void;
  onAddSubFolder: () => void;
  onOpenRequest: (requestId: RecordId) => void;
}

/** The folder's own requests (not its sub-folders'), and the ways to add to it. */
export function FolderOverview({ folder, onAddRequest, onAddSubFolder, onOpenRequest }: FolderOverviewProps) {
  return (
    <div className="h-full overflow-y-auto" data-slot="folder-overview">
      <div className="mx-auto flex max-w-4xl flex-col gap-5 px-6 py-8">
        <header className="flex flex-wrap items-center gap-3">
          <div className="flex h-10 w-10 shrink-0 items-center justify-center rounded-lg bg-primary-50 text-pm-orange">
            <Layers size={18} />
          </div>
          <div className="min-w-0 flex-1">
            <div className="text-[11px] font-medium uppercase tracking-wide text-pm-muted">Folder</div>
            <h1 className="truncate text-lg font-semibold text-pm-text">{folder.name}</h1>
            <p className="text-[12px] text-pm-muted" data-slot="folder-contents">
              {folderContentsText(folder)}
            </p>
          </div>
          <div className="flex gap-2">
            <Button size="sm" color="primary" startContent={<Plus size={14} />} onPress={onAddRequest}>
              Add request
            </Button>
            <Button size="sm" variant="bordered" startContent={<FolderPlus size={14} />} onPress={onAddSubFolder}>
              Add sub-folder
            </Button>
          </div>
        </header>
        {folder.requests.length > 0 && (
          <ul className="flex flex-col rounded-xl border border-pm-border bg-pm-bg-2 p-2" aria-label="Requests">
            {folder.requests.map((request) => {
              return (
                <li key={String(request.id)}>
                  <button
                    type="button"
                    onClick={() => onOpenRequest(request.id)}
                    className="flex w-full items-center gap-3 rounded-lg px-2 py-2 text-left hover:bg-pm-bg-3"
                    data-slot="request-row"
                  >
                    <MethodLabel request={request} />
                    <span className="min-w-0 flex-1 truncate text-[13px] text-pm-text">{requestName(request)}</span>
                    <span className="max-w-[260px] truncate font-mono text-[11px] text-pm-muted">{request.url}</span>
                  </button>
                </li>
              );
            })}
          </ul>
        )}
      </div>
    </div>
  );
}
