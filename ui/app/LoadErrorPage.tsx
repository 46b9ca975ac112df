// Shown when the workspace list cannot be loaded: the error, a retry, a connection test and a
// way to sign out.
import { useState } from "react";
import { AlertTriangle, LogOut, Network, RefreshCw } from "lucide-react";
import { Button } from "../foundation";
import { endSession, serviceBaseUrl } from "../service";
import { testConnection, type ConnectionStatus } from "./testConnection";

export interface LoadErrorPageProps {
  title?: string;
  message?: string;
  onRetry?: () => void;
}

const statusLine: Record<ConnectionStatus, { text: string; className: string }> = {
  connected: { text: "Server is reachable.", className: "text-success" },
  failed: { text: "Cannot reach the server.", className: "text-danger" },
};

export function LoadErrorPage({
  title = "Something went wrong",
  message = "We couldn't load your data. Please check your connection and try again.",
  onRetry,
}: LoadErrorPageProps) {
  const [status, setStatus] = useState<"idle" | "checking" | ConnectionStatus>("idle");

  const check = async () => {
    setStatus("checking");
    setStatus(await testConnection(serviceBaseUrl));
  };

  const line = status === "connected" || status === "failed" ? statusLine[status] : null;

  return (
    <div role="alert" className="flex flex-1 flex-col items-center justify-center gap-4 px-6 py-12 text-center">
      <div className="flex h-12 w-12 items-center justify-center rounded-xl bg-danger/10">
        <AlertTriangle size={22} className="text-danger" aria-hidden="true" />
      </div>
      <h1 className="text-[15px] font-semibold text-pm-text">{title}</h1>
      <p className="max-w-sm text-[12px] leading-relaxed whitespace-pre-line text-pm-muted">{message}</p>
      {line && <p className={`text-[12px] ${line.className}`}>{line.text}</p>}
      <div className="flex flex-wrap items-center justify-center gap-2">
        {onRetry && (
          <Button size="sm" variant="flat" color="primary" startContent={<RefreshCw size={14} />} onPress={onRetry}>
            Try again
          </Button>
        )}
        <Button
          size="sm"
          variant="flat"
          color="secondary"
          startContent={<Network size={14} />}
          isLoading={status === "checking"}
          onPress={() => void check()}
        >
          Test Connection
        </Button>
        <Button
          size="sm"
          variant="flat"
          color="danger"
          startContent={<LogOut size={14} />}
          onPress={() => endSession({ reason: "manual" })}
        >
          Logout
        </Button>
      </div>
    </div>
  );
}
