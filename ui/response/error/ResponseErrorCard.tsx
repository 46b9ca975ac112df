// A send that failed before any response: what kind of failure, the message, and the request.
import { Globe, Variable } from "lucide-react";
import { methodClass } from "../../request";

export interface FailedRequest {
  method: string;
  url: string;
}

export interface ResponseErrorCardProps {
  message: string;
  failedRequest: FailedRequest | null;
  compact?: boolean;
}

/** A failure of the environment: an unresolved {{reference}} or a missing environment variable. */
export function isEnvironmentFailure(message: string): boolean {
  return /\{\{[^}]+\}\}/.test(message) || /environment variable/i.test(message);
}

export function ResponseErrorCard({ message, failedRequest, compact = false }: ResponseErrorCardProps) {
  const environment = isEnvironmentFailure(message);
  const Icon = environment ? Variable : Globe;
  const url = failedRequest?.url ?? "";
  return (
    <div className={"pm-response-error" + (compact ? " is-compact" : "")} data-kind={environment ? "environment" : "network"}>
      <div className="pm-response-error-card">
        <div className="pm-response-error-streak" aria-hidden="true" />
        <div className="flex items-center gap-2">
          <span className="pm-response-error-icon" aria-hidden="true">
            <Icon size={16} />
          </span>
          <span className="pm-response-error-badge">{environment ? "Environment" : "Network"}</span>
          <span className="text-[10px] uppercase tracking-wide text-pm-muted">Error</span>
        </div>
        <h3 className="mt-2 text-sm font-semibold text-pm-text">{environment ? "Environment could not resolve" : "Request failed before response"}</h3>
        <p className="mt-1 text-xs text-pm-muted">
          {environment ? "Check active project environments, fill missing values, then send again." : "Review the URL, network access, proxy, and request settings."}
        </p>
        <section className="mt-3">
          <h4 className="text-[10px] uppercase tracking-wide text-pm-muted">Details</h4>
          <pre className="pm-response-error-terminal whitespace-pre-wrap break-words">{message}</pre>
        </section>
        {failedRequest && (
          <div className="pm-response-error-footer flex min-w-0 items-center gap-2 text-xs">
            <span className={methodClass(failedRequest.method) + " font-semibold"}>{failedRequest.method}</span>
            <span aria-hidden="true">→</span>
            <span className="min-w-0 truncate font-mono" title={url || "No URL"}>
              {url || "No URL"}
            </span>
          </div>
        )}
      </div>
    </div>
  );
}
