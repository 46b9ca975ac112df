// The editable table of parameter and header rows.
import type { KeyValueRow } from "../model/draft";
import {
  AddRowLink,
  CellInput,
  DeleteRowButton,
  RowEnabledCheckbox,
  TableHeader,
  newKeyValueRow,
  removeRow,
  replaceRow,
} from "./rowControls";

export interface KeyValueTableProps {
  rows: KeyValueRow[];
  onChange: (rows: KeyValueRow[]) => void;
  keyPlaceholder: string;
  valuePlaceholder: string;
  showDescription?: boolean;
  /** Each input's undo history lives under this prefix (none: only while shown). */
  historyKeyPrefix?: string;
}

const WITH_DESCRIPTION = "28px minmax(0,1fr) minmax(0,1fr) minmax(120px,0.9fr) 40px";
const WITHOUT_DESCRIPTION = "28px minmax(0,1fr) minmax(0,1fr) 40px";

export function KeyValueTable({
  rows,
  onChange,
  keyPlaceholder,
  valuePlaceholder,
  showDescription = false,
  historyKeyPrefix,
}: KeyValueTableProps) {
  const template = showDescription ? WITH_DESCRIPTION : WITHOUT_DESCRIPTION;
  const historyKey = (part: string, row: KeyValueRow) =>
    historyKeyPrefix ? `${historyKeyPrefix}:${part}:${row.id}` : undefined;
  const edit = (row: KeyValueRow, change: Partial<KeyValueRow>) => onChange(replaceRow(rows, { ...row, ...change }));
  return (
    <div className="pm-kv-table flex flex-col gap-1.5">
      <TableHeader columns={showDescription ? ["Key", "Value", "Description"] : ["Key", "Value"]} template={template} />
      {rows.length === 0 && <p className="px-1 py-2 text-xs text-pm-muted">No entries yet. Add one below.</p>}
      {rows.map((row) => (
        <div
          key={row.id}
          data-row-id={row.id}
          className="grid items-center gap-2 px-1"
          style={{ gridTemplateColumns: template }}
        >
          <RowEnabledCheckbox enabled={row.enabled} onChange={(enabled) => edit(row, { enabled })} />
          <CellInput
            value={row.key}
            onChange={(key) => edit(row, { key })}
            placeholder={keyPlaceholder}
            historyKey={historyKey("key", row)}
          />
          <CellInput
            value={row.value}
            onChange={(value) => edit(row, { value })}
            placeholder={valuePlaceholder}
            historyKey={historyKey("value", row)}
          />
          {showDescription && (
            <CellInput
              value={row.comment ?? ""}
              onChange={(comment) => edit(row, { comment })}
              placeholder="Description"
              historyKey={historyKey("description", row)}
            />
          )}
          <DeleteRowButton onPress={() => onChange(removeRow(rows, row.id))} />
        </div>
      ))}
      <AddRowLink onPress={() => onChange([...rows, newKeyValueRow()])} />
    </div>
  );
}
