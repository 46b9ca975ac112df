// The signed self-update's dialog: the offered version with its notes, the download and
// install with their progress and steps, or the failure with a retry.
import { AlertCircle, Check, Download, Info, RefreshCw, Sparkles } from "lucide-react";
import { Button, Modal, ProgressBar, cx, type UpdateInfo } from "../foundation";
import type { SelfUpdatePhase } from "./useSelfUpdate";

export interface UpdateModalProps {
  isOpen: boolean;
  phase: SelfUpdatePhase;
  update: UpdateInfo | null;
  progress: number;
  errorMessage: string | null;
  currentVersion: string | null;
  onInstall: () => void;
  onRetry: () => void;
  onDismiss: () => void;
}

export const UPDATE_ERROR_CODE = "ERR_DOWNLOAD_FAILED";
const STEPS = ["Verified", "Downloading", "Installing", "Restart"] as const;
type StepState = "done" | "active" | "waiting";

export function stepStates(phase: SelfUpdatePhase): StepState[] {
  if (phase === "installing") return ["done", "done", "active", "waiting"];
  return ["done", "active", "waiting", "waiting"];
}

function Chip({ className, children }: { className: string; children: React.ReactNode }) {
  return (
    <span
      className={cx("inline-flex h-6 w-fit items-center gap-1.5 rounded-md px-2 text-[11px] font-medium", className)}
    >
      {children}
    </span>
  );
}

function Steps({ phase }: { phase: SelfUpdatePhase }) {
  const states = stepStates(phase);
  return (
    <div className="flex items-center gap-1.5 text-[11px]" data-testid="update-steps">
      {STEPS.map((label, i) => (
        <span key={label} className="flex items-center gap-1.5">
          {i > 0 && <span className="text-pm-dim">›</span>}
          <span
            data-state={states[i]}
            className={cx(
              "h-1.5 w-1.5 rounded-full",
              states[i] === "done" && "bg-success",
              states[i] === "active" && "animate-pulse bg-primary",
              states[i] === "waiting" && "bg-default-300",
            )}
          />
          <span
            className={cx(
              states[i] === "done" && "text-pm-muted",
              states[i] === "active" && "font-medium text-primary",
              states[i] === "waiting" && "text-pm-dim",
            )}
          >
            {label}
          </span>
        </span>
      ))}
    </div>
  );
}

export function UpdateModal({
  isOpen,
  phase,
  update,
  progress,
  errorMessage,
  currentVersion,
  onInstall,
  onRetry,
  onDismiss,
}: UpdateModalProps) {
  const busy = phase === "downloading" || phase === "installing";
  const failed = phase === "error";
  const newVersion = update?.version ?? null;
  const notes = update?.body?.trim() ?? "";
  return (
    <Modal
      isOpen={isOpen}
      onOpenChange={(open) => !open && onDismiss()}
      isBusy={busy}
      hideCloseButton={busy}
      size="none"
      className="max-w-[420px]"
      aria-label="Software update"
    >
      <div className="flex flex-col gap-2 border-b border-pm-border px-[22px] pb-4 pt-5">
        {failed ? (
          <Chip className="bg-danger/15 text-danger">
            <AlertCircle size={12} /> Update failed
          </Chip>
        ) : phase === "downloading" ? (
          <Chip className="bg-primary/15 text-primary">
            <Download size={12} className="animate-bounce" /> Downloading
          </Chip>
        ) : phase === "installing" ? (
          <Chip className="bg-success/15 text-success">
            <Check size={12} /> Installing
          </Chip>
        ) : (
          <Chip className="bg-primary/15 text-primary">
            <Sparkles size={12} /> Software update
          </Chip>
        )}
        <h2 className="text-[18px] font-medium text-pm-text">
          {failed ? "Something went wrong" : busy ? `Updating to v${newVersion ?? ""}` : "New version available"}
        </h2>
      </div>
      <div className="flex flex-col gap-3 px-[22px] py-4 text-[13px] text-pm-muted">
        {!failed && (
          <div className="flex items-center justify-between rounded-lg border border-pm-border px-3 py-2">
            <span>Version</span>
            <span className="flex items-center gap-1.5 font-mono text-xs">
              {currentVersion && <span className="rounded bg-default-100 px-1.5 py-0.5">v{currentVersion}</span>}
              {newVersion && newVersion !== currentVersion && (
                <>
                  <span aria-hidden>→</span>
                  <span className="rounded bg-primary/15 px-1.5 py-0.5 text-primary">v{newVersion}</span>
                </>
              )}
            </span>
          </div>
        )}
        {failed && (
          <>
            <div
              role="alert"
              className="flex items-start gap-2 rounded-lg border border-danger/40 bg-danger/10 px-3 py-2 text-danger"
            >
              <AlertCircle size={14} className="mt-0.5 shrink-0" />
              <span>{errorMessage || "An unexpected error occurred during the update process."}</span>
            </div>
            <div className="flex items-center gap-1.5 rounded-md bg-default-100 px-2 py-1 text-xs text-pm-muted">
              <Info size={12} /> Error code: <span className="font-mono">{UPDATE_ERROR_CODE}</span>
            </div>
          </>
        )}
        {!busy && !failed && notes && (
          <div className="flex flex-col gap-1">
            <span className="text-[10px] uppercase tracking-wide text-pm-muted">Release notes</span>
            <div
              role="region"
              aria-label="Release notes"
              tabIndex={0}
              className="max-h-[88px] overflow-y-auto whitespace-pre-wrap rounded-lg border border-pm-border px-3 py-2"
            >
              {notes}
            </div>
          </div>
        )}
        {busy && (
          <>
            <div className="flex items-center justify-between">
              <span>{phase === "downloading" ? "Downloading files…" : "Installing update…"}</span>
              <span className="font-mono text-primary">{phase === "downloading" ? `${progress}%` : "—"}</span>
            </div>
            <ProgressBar
              aria-label="Update progress"
              size="sm"
              className={phase === "installing" ? "[&_.bg-primary]:bg-success" : undefined}
              isIndeterminate={phase === "installing"}
              value={phase === "downloading" ? progress : undefined}
            />
            <Steps phase={phase} />
          </>
        )}
      </div>
      <div className="flex items-center justify-end gap-2 border-t border-pm-border px-[22px] py-3.5">
        {busy ? (
          <p className="w-full text-center text-xs text-pm-muted">
            {phase === "downloading"
              ? "Please don't close the app during the update"
              : "The app will restart automatically when done"}
          </p>
        ) : failed ? (
          <>
            <Button size="sm" variant="flat" onPress={onDismiss}>
              Dismiss
            </Button>
            <Button size="sm" color="danger" startContent={<RefreshCw size={14} />} onPress={onRetry}>
              Try again
            </Button>
          </>
        ) : (
          <>
            <Button size="sm" variant="flat" onPress={onDismiss}>
              Later
            </Button>
            <Button size="sm" color="primary" startContent={<Download size={14} />} onPress={onInstall}>
              Update now
            </Button>
          </>
        )}
      </div>
    </Modal>
  );
}
