// Announces a saved export, with the path and a way to show it in the file manager.
import { CheckCircle2, FolderOpen, Info } from "lucide-react";
import { Button, Modal, ModalBody, ModalFooter, ModalHeader } from "../kit";
import { isDesktopShell } from "../shell/bridge";
import { revealInFolder } from "./files";

export interface ExportedFileModalProps {
  isOpen: boolean;
  filePath?: string;
  projectName?: string;
  entityLabel?: string;
  onClose: () => void;
}

export function ExportedFileModal({
  isOpen,
  filePath,
  projectName,
  entityLabel = "Project",
  onClose,
}: ExportedFileModalProps) {
  return (
    <Modal isOpen={isOpen} onOpenChange={(open) => !open && onClose()} size="md">
      <ModalHeader>
        <span className="flex items-center gap-2">
          <CheckCircle2 size={18} className="text-success" aria-hidden="true" />
          {entityLabel} exported
        </span>
      </ModalHeader>
      <ModalBody>
        {projectName && (
          <p>
            <span className="font-medium text-pm-text">{projectName}</span> was saved successfully.
          </p>
        )}
        {filePath && (
          <div className="rounded-md border border-pm-border bg-(--pm-code-bg) px-3 py-2 font-mono text-[11px] break-all text-pm-text">
            {filePath}
          </div>
        )}
        <div className="flex gap-2 rounded-md border border-pm-border bg-pm-bg-3 p-3 text-[12px]">
          <Info size={16} className="mt-0.5 shrink-0 text-primary" aria-hidden="true" />
          <ul className="list-disc space-y-1 pl-4">
            <li>Keep this file as a backup of your {entityLabel.toLowerCase()}.</li>
            <li>
              To restore or move it, use <strong>Import collection</strong> in the workspace toolbar.
            </li>
            <li>You can edit the JSON in any editor if you need to adjust environments or requests outside the app.</li>
          </ul>
        </div>
      </ModalBody>
      <ModalFooter>
        {isDesktopShell() && filePath && (
          <Button
            size="sm"
            variant="flat"
            startContent={<FolderOpen size={14} />}
            onPress={() => void revealInFolder(filePath)}
          >
            Open folder
          </Button>
        )}
        <Button size="sm" color="primary" onPress={onClose}>
          Done
        </Button>
      </ModalFooter>
    </Modal>
  );
}
