// The coloured status code, in the response header and in the sidebar tree.
import { httpStatusKind } from "../../request";

export interface HttpStatusBadgeProps {
  status: number;
  statusText?: string;
  variant?: "response" | "tree";
  compact?: boolean;
  className?: string;
  title?: string;
}

export function statusTooltip(status: number, statusText: string, title?: string): string | undefined {
  if (title) return title;
  const text = statusText.trim();
  if (text) return `HTTP ${status} ${text}`;
  return status > 0 ? `HTTP ${status}` : undefined;
}

export function HttpStatusBadge({
  status,
  statusText = "",
  variant = "response",
  compact = false,
  className,
  title,
}: HttpStatusBadgeProps) {
  const kind = httpStatusKind(status);
  const code = status > 0 ? String(status) : "—";
  const tooltip = statusTooltip(status, statusText, title);
  const extra = className ? " " + className : "";
  if (variant === "tree") {
    return (
      <span className={"pm-http-status pm-http-status--tree" + extra} data-kind={kind} title={tooltip}>
        {code}
      </span>
    );
  }
  const phrase = statusText.trim();
  return (
    <span
      className={"pm-http-status pm-http-status--response" + (compact ? " is-compact" : "") + extra}
      data-kind={kind}
      title={tooltip}
    >
      <span className="pm-http-status__code">{code}</span>
      {!compact && phrase && <span className="pm-http-status__phrase">{phrase}</span>}
    </span>
  );
}
