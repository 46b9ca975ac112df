// A send that failed before any response: what kind of failure, the message, and the request.
import { Globe, Variable } from "lucide-react";
import { cx } from "../../foundation";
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

// The card's rows share one side inset; the streak and the footer's rule run edge to edge.
const inset = "px-4";

export function ResponseErrorCard({ message, failedRequest, compact = false }: ResponseErrorCardProps) {
  const environment = isEnvironmentFailure(message);
  const Icon = environment ? Variable : Globe;
  const url = failedRequest?.url ?? "";
  return (
    <div
      className={cx("pm-response-error", compact && "is-compact")}
      data-kind={environment ? "environment" : "network"}
    >
      <div className="pm-response-error-card overflow-hidden rounded-xl">
        <div className="pm-response-error-streak" aria-hidden="true" />
        <div className={cx("flex items-center gap-2", inset, "pt-3")}>
          <span
            className="pm-response-error-icon inline-flex size-8 shrink-0 items-center justify-center"
            aria-hidden="true"
          >
            <Icon size={16} />
          </span>
          <span className="pm-response-error-badge">{environment ? "Environment" : "Network"}</span>
          <span className="text-[10px] uppercase tracking-wide text-pm-muted">Error</span>
        </div>
        <h3 className={cx("mt-2 text-sm font-semibold text-pm-text", inset)}>
          {environment ? "Environment could not resolve" : "Request failed before response"}
        </h3>
        <p className={cx("mt-1 text-xs text-pm-muted", inset)}>
          {environment
            ? "Check active project environments, fill missing values, then send again."
            : "Review the URL, network access, proxy, and request settings."}
        </p>
        <section className={cx("mt-3 pb-3", inset)}>
          <h4 className="text-[10px] uppercase tracking-wide text-pm-muted">Details</h4>
          <pre className="pm-response-error-terminal mt-1.5 whitespace-pre-wrap break-words p-3 font-mono text-xs text-pm-text">
            {message}
          </pre>
        </section>
        {failedRequest && (
          <div className={cx("pm-response-error-footer flex min-w-0 items-center gap-2 py-2.5 text-xs", inset)}>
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
