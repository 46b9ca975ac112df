// Status, time and size of a response, on the right of the panel's header.
import { formatByteSize } from "../format/byteSize";
import { HttpStatusBadge } from "./HttpStatusBadge";

export interface ResponseMetaProps {
  status: number;
  statusText: string;
  timeMs?: number;
  sizeBytes?: number;
  compact?: boolean;
  showTiming?: boolean;
}

export function ResponseMeta({
  status,
  statusText,
  timeMs = 0,
  sizeBytes = 0,
  compact = false,
  showTiming = true,
}: ResponseMetaProps) {
  return (
    <div className={"pm-response-meta" + (compact ? " pm-response-meta--compact" : "")}>
      <HttpStatusBadge status={status} statusText={statusText} compact={compact} />
      {showTiming && (
        <>
          <span className="pm-response-meta-chip">{Math.round(timeMs)} ms</span>
          <span className="pm-response-meta-chip">{formatByteSize(sizeBytes)}</span>
        </>
      )}
    </div>
  );
}
