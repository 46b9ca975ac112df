// The Params and Headers sub-tabs, and the preset header chips.
import { Button } from "../../foundation";
import type { KeyValueRow, RequestDraft } from "../model/draft";
import { syncUrlFromParams } from "../model/url";
import { KeyValueTable } from "./KeyValueTable";
import { applyPresetHeader, presetHeaders } from "./options";

export interface PaneProps {
  draft: RequestDraft;
  onChange: (change: Partial<RequestDraft>) => void;
  historyKeyPrefix?: string;
}

function Hint({ children }: { children: string }) {
  return <p className="text-xs text-pm-muted">{children}</p>;
}

export function ParamsPane({ draft, onChange, historyKeyPrefix }: PaneProps) {
  return (
    <div className="flex flex-col gap-3 p-3">
      <Hint>
        Query parameters appended to the request URL. Description is documentation only and is not sent with the
        request.
      </Hint>
      <KeyValueTable
        rows={draft.params}
        onChange={(params) => onChange({ params, url: syncUrlFromParams(draft.url, params) })}
        keyPlaceholder="param"
        valuePlaceholder="value"
        showDescription
        historyKeyPrefix={historyKeyPrefix && `${historyKeyPrefix}:params`}
      />
    </div>
  );
}

export function PresetHeaderChips({
  rows,
  onChange,
}: {
  rows: KeyValueRow[];
  onChange: (rows: KeyValueRow[]) => void;
}) {
  return (
    <div className="flex flex-col gap-1.5">
      <span className="text-xs font-medium text-pm-muted">Preset headers</span>
      <div role="group" aria-label="Preset headers" className="flex flex-wrap gap-1.5">
        {presetHeaders.map((preset) => (
          <Button
            key={preset.id}
            size="sm"
            variant="flat"
            radius="full"
            onPress={() => onChange(applyPresetHeader(rows, preset))}
          >
            {preset.key}
          </Button>
        ))}
      </div>
    </div>
  );
}

export function HeadersPane({ draft, onChange, historyKeyPrefix }: PaneProps) {
  const setHeaders = (headers: KeyValueRow[]) => onChange({ headers });
  return (
    <div className="flex flex-col gap-3 p-3">
      <Hint>Headers sent with the request. Description is documentation only and is not sent with the request.</Hint>
      <PresetHeaderChips rows={draft.headers} onChange={setHeaders} />
      <KeyValueTable
        rows={draft.headers}
        onChange={setHeaders}
        keyPlaceholder="Header"
        valuePlaceholder="Value"
        showDescription
        historyKeyPrefix={historyKeyPrefix && `${historyKeyPrefix}:headers`}
      />
    </div>
  );
}
