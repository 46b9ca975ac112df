// Stands in for sidebar and body when the active workspace cannot be loaded; the header stays,
// so the member can still switch or manage workspaces.
import { useQueryClient } from "@tanstack/react-query";
import { RefreshCw, ShieldOff } from "lucide-react";
import { Button, Spinner, cx } from "../../foundation";
import { workspacesQueryKey } from "../../service";

export interface WorkspaceUnavailablePageProps {
  workspaceId: number | null;
  workspaceName: string | null;
  onRetryWorkspace: () => void;
  isRetrying?: boolean;
  className?: string;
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
    </div>
  );
}
