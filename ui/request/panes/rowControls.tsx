// The pieces every editable row shares: the enable checkbox, the delete button, the
// "Add Row" link and the empty-table line.
import { Plus, Trash2 } from "lucide-react";
import { Button, Checkbox } from "../../foundation";
import { generateRowId, type KeyValueRow } from "../model/draft";
import { VariableInput } from "../variables/VariableInput";

export function RowEnabledCheckbox({ enabled, onChange }: { enabled: boolean; onChange: (enabled: boolean) => void }) {
  return <Checkbox isSelected={enabled} onChange={onChange} aria-label={enabled ? "Disable row" : "Enable row"} />;
}

export function DeleteRowButton({ onPress }: { onPress: () => void }) {
  return (
    <Button isIconOnly size="sm" variant="light" aria-label="Delete" onPress={onPress}>
      <Trash2 size={14} aria-hidden />
    </Button>
  );
}

export function AddRowLink({ onPress }: { onPress: () => void }) {
  return (
    <Button size="sm" variant="light" color="primary" className="self-start" onPress={onPress}>
      <Plus size={14} aria-hidden />
      Add Row
    </Button>
  );
}

export const newKeyValueRow = (): KeyValueRow => ({
  id: generateRowId(),
  key: "",
  value: "",
  enabled: true,
  comment: "",
});

/** The rows with the row of that id replaced by its changed copy. */
export const replaceRow = (rows: KeyValueRow[], changed: KeyValueRow) =>
  rows.map((row) => (row.id === changed.id ? changed : row));
export const removeRow = (rows: KeyValueRow[], id: string) => rows.filter((row) => row.id !== id);

export const cellInputClass = "rounded-md border border-pm-border bg-pm-input";
const cellInnerClass = "h-8 px-2 font-mono text-[12.5px] outline-none";

/** A table cell's text: a variable input named by its placeholder. */
export function CellInput({
  value,
  onChange,
  placeholder,
  historyKey,
  readOnly,
  className,
}: {
  value: string;
  onChange: (value: string) => void;
  placeholder: string;
  historyKey?: string;
  readOnly?: boolean;
  className?: string;
}) {
  return (
    <VariableInput
      value={value}
      onChange={onChange}
      placeholder={placeholder}
      aria-label={placeholder}
      historyKey={historyKey}
      readOnly={readOnly}
      className={cellInputClass + (className ? " " + className : "")}
      inputClassName={cellInnerClass}
    />
  );
}

export function TableHeader({ columns, template }: { columns: string[]; template: string }) {
  return (
    <div
      className="grid items-center gap-2 px-1 text-[11px] font-semibold uppercase tracking-wide text-pm-muted"
      style={{ gridTemplateColumns: template }}
    >
      <span />
      {columns.map((column) => (
        <span key={column}>{column}</span>
      ))}
      <span />
    </div>
  );
}
