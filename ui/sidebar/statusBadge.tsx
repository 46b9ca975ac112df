// Stand-in for the response viewer's status badge until it lands; the tree reads it from here only.
import { httpStatusKind } from "../request";

const TONE = {
  idle: "text-pm-dim",
  success: "text-success",
  redirect: "text-warning",
  client: "text-warning",
  server: "text-danger",
} as const;

export function HttpStatusBadge({ status }: { status: number; variant?: "tree" }) {
  return <span className={`shrink-0 font-mono text-[10px] font-semibold ${TONE[httpStatusKind(status)]}`}>{status}</span>;
}
