// The table of form and multipart fields; a file field names its file and chooses it with Browse.
import { useRef } from "react";
import { Button, ListBoxItem, Select, type Key } from "../../foundation";
import { newBodyField, type FieldType, type KeyValueRow } from "../model/draft";
import { fileBaseName, rememberFilePath } from "./filePaths";
import { pickFile } from "./pickFile";
import {
  AddRowLink,
  CellInput,
  DeleteRowButton,
  RowEnabledCheckbox,
  TableHeader,
  removeRow,
  replaceRow,
} from "./rowControls";

export interface BodyFieldsTableProps {
  rows: KeyValueRow[];
  onChange: (rows: KeyValueRow[]) => void;
  /** Multipart: each field is text or file. */
  showType?: boolean;
  /** The saved request's id, under which chosen paths are remembered. */
  requestId?: number;
}

const WITH_TYPE = "28px minmax(0,1fr) 108px minmax(0,1fr) minmax(120px,0.9fr) 40px";
const WITHOUT_TYPE = "28px minmax(0,1fr) minmax(0,1fr) minmax(120px,0.9fr) 40px";

const FIELD_TYPES: { id: FieldType; label: string }[] = [
  { id: "text", label: "Text" },
  { id: "file", label: "File" },
];

export function FieldTypeSwitch({ value, onChange }: { value: FieldType; onChange: (type: FieldType) => void }) {
  return (
    <Select
      aria-label="Field type"
      size="sm"
      items={FIELD_TYPES}
      selectedKey={value}
      onSelectionChange={(key: Key | null) => key && onChange(key as FieldType)}
    >
      {(item) => <ListBoxItem id={item.id}>{item.label}</ListBoxItem>}
    </Select>
  );
}

/** A field of the other type; a text field keeps no path. */
function withFieldType(row: KeyValueRow, type: FieldType): KeyValueRow {
  if (type === "file") return { ...row, fieldType: "file" };
  const next: KeyValueRow = { ...row, fieldType: "text" };
  delete next.filePath;
  return next;
}

export function BodyFieldsTable({ rows, onChange, showType = false, requestId }: BodyFieldsTableProps) {
  // Browse answers after the dialog closes: the change applies to the rows as they are then.
  const latest = useRef({ rows, onChange });
  latest.current = { rows, onChange };
  const template = showType ? WITH_TYPE : WITHOUT_TYPE;
  const edit = (row: KeyValueRow, change: Partial<KeyValueRow>) => onChange(replaceRow(rows, { ...row, ...change }));

  const browse = async (row: KeyValueRow) => {
    const picked = await pickFile().catch(() => undefined);
    if (!picked) return;
    const current = latest.current.rows.find((r) => r.id === row.id);
    if (!current) return;
    if (requestId !== undefined) rememberFilePath(requestId, current, picked.path);
    latest.current.onChange(replaceRow(latest.current.rows, { ...current, filePath: picked.path, value: picked.name }));
  };

  return (
    <div className="pm-body-fields flex flex-col gap-1.5">
      <TableHeader
        columns={showType ? ["Key", "Type", "Value", "Description"] : ["Key", "Value", "Description"]}
        template={template}
      />
      {rows.length === 0 && <p className="px-1 py-2 text-xs text-pm-muted">No body fields. Add one below.</p>}
      {rows.map((row) => {
        const isFile = row.fieldType === "file";
        return (
          <div
            key={row.id}
            data-row-id={row.id}
            className="grid items-center gap-2 px-1"
            style={{ gridTemplateColumns: template }}
          >
            <RowEnabledCheckbox enabled={row.enabled} onChange={(enabled) => edit(row, { enabled })} />
            <CellInput value={row.key} onChange={(key) => edit(row, { key })} placeholder="key" />
            {showType && (
              <FieldTypeSwitch
                value={isFile ? "file" : "text"}
                onChange={(type) => onChange(replaceRow(rows, withFieldType(row, type)))}
              />
            )}
            {isFile ? (
              <div className="flex min-w-0 items-center gap-1.5">
                <CellInput
                  value={row.value.trim() || fileBaseName(row.filePath ?? "")}
                  onChange={() => undefined}
                  readOnly
                  placeholder="file name"
                  className="min-w-0 flex-1"
                />
                <Button size="sm" variant="bordered" onPress={() => void browse(row)}>
                  Browse
                </Button>
              </div>
            ) : (
              <CellInput value={row.value} onChange={(value) => edit(row, { value })} placeholder="value" />
            )}
            <CellInput
              value={row.comment ?? ""}
              onChange={(comment) => edit(row, { comment })}
              placeholder="Description"
            />
            <DeleteRowButton onPress={() => onChange(removeRow(rows, row.id))} />
          </div>
        );
      })}
      <AddRowLink onPress={() => onChange([...rows, newBodyField()])} />
    </div>
  );
}
