// The panel's Save: changed rows one after another, each waiting for the one before, then the
// new row. The first failing call stops the run; rows saved before it stay saved.
import { readCreatedRecord, toNumericId } from "../sync";
import { isRowChanged, type EditableVariableRow } from "./panelRows";

export interface VariableCalls {
  create(body: { name: string; value: string }): Promise<unknown>;
  update(body: { envId: number; name: string; value: string }): Promise<unknown>;
}

export interface SaveProgress {
  /** A row reached the service: under its former id, its new id, name and value. */
  rowSaved(formerId: number, saved: { id: number; name: string; value: string }): void;
  newRowSaved(row: EditableVariableRow): void;
  error(text: string): void;
  success(text: string): void;
}

const createdId = (answer: unknown) => toNumericId(readCreatedRecord(answer)?.id);

export async function saveVariableRows(
  rows: readonly EditableVariableRow[],
  newRow: { name: string; value: string } | null,
  calls: VariableCalls,
  progress: SaveProgress,
  errorText: (error: unknown) => string,
  now: () => number = Date.now,
): Promise<boolean> {
  try {
    for (const row of rows) {
      if (!isRowChanged(row)) continue;
      const name = row.name.trim();
      if (!name) {
        progress.error("Variable name is required");
        continue;
      }
      if (row.id < 0) {
        const answer = await calls.create({ name, value: row.value });
        progress.rowSaved(row.id, { id: createdId(answer) ?? row.id, name, value: row.value });
      } else {
        await calls.update({ envId: row.id, name, value: row.value });
        progress.rowSaved(row.id, { id: row.id, name, value: row.value });
      }
    }
    const name = newRow?.name.trim() ?? "";
    if (newRow && name) {
      const answer = await calls.create({ name, value: newRow.value });
      progress.newRowSaved({
        id: createdId(answer) ?? -now(),
        name,
        value: newRow.value,
        origName: name,
        origValue: newRow.value,
      });
    }
  } catch (error) {
    progress.error(errorText(error));
    return false;
  }
  progress.success("Variables saved");
  return true;
}
