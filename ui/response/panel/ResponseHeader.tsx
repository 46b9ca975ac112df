// The panel's header bar: the view buttons, the response's status, time and size, the state
// chips and the Save as Example button.
import type { ResponseSnapshot } from "../../request";
import { Button } from "../../foundation";
import { ResponseMeta } from "../status/ResponseMeta";
import type { ResponseView } from "./panelState";

interface ResponseHeaderProps {
  response: ResponseSnapshot | null;
  view: ResponseView;
  onView: (view: ResponseView) => void;
  side: boolean;
  editable: boolean;
  cancelled: boolean;
  hasError: boolean;
  saveAsExample: { onSave: () => void; busy: boolean } | null;
}

export function ResponseHeader({
  response,
  view,
  onView,
  side,
  editable,
  cancelled,
  hasError,
  saveAsExample,
}: ResponseHeaderProps) {
  const views: Array<{ id: ResponseView; label: string }> = response
    ? [
        { id: "body", label: "Response" },
        { id: "preview", label: "Preview" },
        { id: "headers", label: `Headers (${Object.keys(response.headers).length})` },
        { id: "raw", label: "Raw" },
        { id: "model", label: "Model" },
      ]
    : [];
  return (
    <div
      className={
        "pm-response-header flex h-10 shrink-0 items-center gap-2 border-b border-pm-border px-3" +
        (side ? " pm-side-tab-bar" : "")
      }
    >
      {response ? (
        <div
          role="tablist"
          aria-label="Response views"
          className={"flex min-w-0 items-center" + (side ? " pm-tab-row--equal flex-1" : "")}
        >
          {views.map((button) => (
            <button
              key={button.id}
              type="button"
              role="tab"
              aria-selected={view === button.id}
              className="pm-tab-btn"
              data-active={view === button.id ? "true" : undefined}
              onClick={() => onView(button.id)}
            >
              {button.label}
            </button>
          ))}
        </div>
      ) : (
        <span className="text-xs font-semibold text-pm-text">Response</span>
      )}
      <div className="ml-auto flex shrink-0 items-center gap-2">
        {response && !editable && (
          <ResponseMeta
            status={response.status}
            statusText={response.statusText}
            timeMs={response.timeMs}
            sizeBytes={response.sizeBytes}
            compact={side}
          />
        )}
        {cancelled && !response && <span className="pm-response-meta-chip">Cancelled</span>}
        {hasError && !response && !cancelled && <span className="pm-response-meta-chip text-pm-danger">Error</span>}
        {saveAsExample && response && (
          <Button color="primary" size="sm" isLoading={saveAsExample.busy} onPress={saveAsExample.onSave}>
            {side ? "Example" : "Save as Example"}
          </Button>
        )}
      </div>
    </div>
  );
}
