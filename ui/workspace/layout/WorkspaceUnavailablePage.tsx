// Stands in for sidebar and body when the active workspace cannot be loaded; the header stays,
// so the member can still switch or manage workspaces. Tabs with unsaved changes are offered
// here as text to copy: they cannot be saved to a workspace the member can no longer reach.
import { useQueryClient } from "@tanstack/react-query";
import { Copy, RefreshCw, ShieldOff } from "lucide-react";
import { useStore } from "zustand";
import { Button, Spinner, cx } from "../../foundation";
import { codeSampleText, type RequestDraft } from "../../request";
import { workspacesQueryKey } from "../../service";
import { TabStore, unsavedTabsOf } from "../../tabs";

export interface WorkspaceUnavailablePageProps {
  workspaceId: number | null;
  workspaceName: string | null;
  onRetryWorkspace: () => void;
  isRetrying?: boolean;
  className?: string;
}

/** The draft as a cURL command, its variables left as typed, so nothing of it needs the workspace. */
const draftText = (draft: RequestDraft) => codeSampleText("curl", draft, []);

function UnsavedDrafts() {
  const tabs = useStore(TabStore, (state) => state.tabs);
  const unsaved = unsavedTabsOf(tabs).filter((tab) => tab.request !== undefined);
  if (unsaved.length === 0) return null;
  return (
    <section aria-label="Unsaved changes" className="flex w-full max-w-[640px] flex-col gap-3 text-left">
      <p className="text-[13px] text-pm-muted">
        {unsaved.length === 1 ? "This tab holds" : "These tabs hold"} unsaved changes that cannot be saved here. Copy
        them to keep them.
      </p>
      {unsaved.map((tab) => {
        const text = draftText(tab.request!);
        return (
          <div key={tab.id} className="flex flex-col gap-1.5">
            <div className="flex items-center justify-between gap-2">
              <span className="truncate text-[13px] font-medium text-pm-text">{tab.title}</span>
              <Button
                size="sm"
                variant="flat"
                startContent={<Copy size={14} aria-hidden />}
                onPress={() => void navigator.clipboard?.writeText(text).catch(() => {})}
              >
                Copy {tab.title}
              </Button>
            </div>
            <textarea
              readOnly
              aria-label={`Unsaved ${tab.title}`}
              value={text}
              rows={Math.min(10, text.split("\n").length)}
              className="w-full resize-y rounded-md border border-pm-border bg-pm-bg-2 p-2 font-mono text-[12px] text-pm-text"
            />
          </div>
        );
      })}
    </section>
  );
}

export function WorkspaceUnavailablePage({
  workspaceId,
  workspaceName,
  onRetryWorkspace,
  isRetrying = false,
  className = "",
}: WorkspaceUnavailablePageProps) {
  const client = useQueryClient();
  const name = workspaceName?.trim() || "This workspace";
  return (
    <div
      role="alert"
      data-workspace-id={workspaceId ?? undefined}
      className={cx(
        "flex flex-1 flex-col items-center justify-center gap-4 overflow-auto px-6 py-12 text-center",
        className,
      )}
    >
      <ShieldOff size={36} className="text-warning" aria-hidden="true" />
      <h1 className="text-[16px] font-semibold text-pm-text">{name} is unavailable</h1>
      <Button
        size="sm"
        color="primary"
        startContent={isRetrying ? <Spinner size="sm" color="current" label="" /> : <RefreshCw size={14} />}
        onPress={() => {
          void client.invalidateQueries({ queryKey: workspacesQueryKey });
          onRetryWorkspace();
        }}
      >
        Refresh access
      </Button>
      <UnsavedDrafts />
    </div>
  );
}
