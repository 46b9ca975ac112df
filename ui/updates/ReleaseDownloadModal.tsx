// The release check's dialog: the offered release, its installer's download with progress,
// and where the installer was saved.
import { CheckCircle2, Download, FolderOpen } from "lucide-react";
import { Button, Modal, ProgressBar, isDesktopShell, revealInFolder } from "../foundation";
import type { AppRelease } from "../service";
import type { ReleaseCheckPhase } from "./useReleaseCheck";

export interface ReleaseDownloadModalProps {
  isOpen: boolean;
  release: AppRelease | null;
  currentVersion: string | null;
  downloadUrl: string;
  phase: ReleaseCheckPhase;
  progress: number;
  errorMessage: string | null;
  savedFilePath: string | null;
  onDismiss: () => void;
  onDownload: () => void;
}

const baseName = (path: string) => path.slice(Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\")) + 1);

export function ReleaseDownloadModal(props: ReleaseDownloadModalProps) {
  const {
    isOpen,
    release,
    currentVersion,
    downloadUrl,
    phase,
    progress,
    errorMessage,
    savedFilePath,
    onDismiss,
    onDownload,
  } = props;
  if (!release) return null;
  const downloading = phase === "downloading";
  const reveal = () => {
    if (savedFilePath) void revealInFolder(savedFilePath);
  };
  const title =
    phase === "error"
      ? "Download failed"
      : phase === "done"
        ? "Download complete"
        : downloading
          ? `Downloading v${release.version}`
          : `Version ${release.version} is available`;
  const description = release.description?.trim() ? release.description : "";
  return (
    <Modal
      isOpen={isOpen}
      onOpenChange={(open) => !open && onDismiss()}
      isBusy={downloading}
      hideCloseButton={downloading}
      size="none"
      className="max-w-[448px]"
      aria-label="App update"
    >
      <div className="flex flex-col gap-1 px-6 pb-3 pt-5">
        <span className="text-[10px] font-semibold uppercase tracking-wide text-primary">App update</span>
        <h2 className="text-[17px] font-medium text-pm-text">{title}</h2>
      </div>
      <div className="flex flex-col gap-3 px-6 py-3 text-[13px] text-pm-muted">
        {phase !== "error" && (
          <div className="flex items-center justify-between rounded-lg border border-pm-border px-3 py-2">
            <span>Installed</span>
            <span className="font-mono text-xs">{currentVersion ? `v${currentVersion}` : "—"}</span>
          </div>
        )}
        {description && !downloading && phase !== "done" && <p className="whitespace-pre-wrap">{description}</p>}
        {!downloadUrl && !downloading && (
          <p className="text-danger">No download URL for this platform. Check appVersions on the API.</p>
        )}
        {downloading && (
          <>
            <div className="flex items-center justify-between">
              <span>Downloading installer…</span>
              <span className="font-mono text-primary">{progress}%</span>
            </div>
            <ProgressBar
              aria-label="Download progress"
              size="sm"
              isIndeterminate={progress === 0}
              value={progress === 0 ? undefined : progress}
            />
          </>
        )}
        {phase === "done" && (
          <>
            <div className="flex items-center gap-2 rounded-lg border border-success/40 bg-success/10 px-3 py-2 text-success">
              <CheckCircle2 size={14} /> Installer saved to your Downloads folder.
            </div>
            {savedFilePath && (
              <div className="flex items-center justify-between gap-2 rounded-lg border border-pm-border px-3 py-2">
                <span className="truncate font-mono text-xs" title={savedFilePath}>
                  {baseName(savedFilePath)}
                </span>
                {isDesktopShell() && (
                  <Button size="sm" variant="light" onPress={reveal}>
                    Show in folder
                  </Button>
                )}
              </div>
            )}
            <p>Run the installer to complete the update.</p>
          </>
        )}
        {phase === "error" && (
          <div role="alert" className="rounded-lg border border-danger/40 bg-danger/10 px-3 py-2 text-danger">
            {errorMessage || "Could not download the update."}
          </div>
        )}
      </div>
      <div className="flex items-center justify-end gap-2 px-6 pb-5 pt-2">
        {downloading ? (
          <p className="w-full text-center text-xs text-pm-muted">Keep the app open until the download finishes.</p>
        ) : phase === "done" ? (
          <>
            {isDesktopShell() && savedFilePath && (
              <Button size="sm" variant="flat" startContent={<FolderOpen size={14} />} onPress={reveal}>
                Open folder
              </Button>
            )}
            <Button size="sm" color="primary" onPress={onDismiss}>
              Done
            </Button>
          </>
        ) : phase === "error" ? (
          <>
            <Button size="sm" variant="flat" onPress={onDismiss}>
              Later
            </Button>
            <Button size="sm" color="primary" startContent={<Download size={14} />} onPress={onDownload}>
              Retry
            </Button>
          </>
        ) : (
          <>
            <Button size="sm" variant="flat" onPress={onDismiss}>
              Later
            </Button>
            <Button
              size="sm"
              color="primary"
              startContent={<Download size={14} />}
              isDisabled={!downloadUrl}
              onPress={onDownload}
            >
              Download
            </Button>
          </>
        )}
      </div>
    </Modal>
  );
}
