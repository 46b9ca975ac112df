// The rows of the environments panel: loaded from the project's variables, edited locally
// (deferred saves from the value inputs included), and carried across a rebuild after a save.
import type { DeferredVariableSave, Environment } from "../request";

export interface EditableVariableRow {
  /** The variable's id; negative for a row not yet on the service. */
  id: number;
  name: string;
  value: string;
  origName: string;
  origValue: string;
}

export const isRowChanged = (row: EditableVariableRow) => row.name !== row.origName || row.value !== row.origValue;

/** The compact text of a project's variables, sorted by id: what the panel reloads from. */
export function environmentsPayloadOf(variables: readonly Environment[]): string {
  return JSON.stringify([...variables].sort((a, b) => a.id - b.id).map(({ id, name, value }) => ({ id, name, value })));
}

/** Rows from the payload: none for an empty or unreadable payload. */
export function rowsFromPayload(payload: string): EditableVariableRow[] {
  if (!payload) return [];
  let parsed: unknown;
  try {
    parsed = JSON.parse(payload);
  } catch {
    return [];
  }
  if (!Array.isArray(parsed)) return [];
  return parsed
    .filter((v): v is Record<string, unknown> => typeof v === "object" && v !== null)
    .map((v) => {
      const name = typeof v.name === "string" ? v.name : "";
      const value = typeof v.value === "string" ? v.value : "";
      return { id: Number(v.id), name, value, origName: name, origValue: value };
    })
    .sort((a, b) => a.id - b.id);
}

/** A deferred change reported by a value input; nothing reaches the service until Save. */
export function applyDeferredSave(
  rows: EditableVariableRow[],
  save: DeferredVariableSave,
  now: number,
): EditableVariableRow[] {
  if (save.kind === "update")
    return rows.map((row) =>
      row.id === Number(save.envId) || row.name === save.name ? { ...row, value: save.value } : row,
    );
  const name = save.name.trim();
  if (!name) return rows;
  if (rows.some((row) => row.name === name))
    return rows.map((row) => (row.name === name ? { ...row, value: save.value } : row));
  return [...rows, { id: -now, name, value: save.value, origName: "", origValue: "" }];
}

/**
 * The service's rows, with every row the user has still not saved (a failed or skipped one, one
 * typed into during a save, one not yet created) kept as it is.
 */
export function rebuildKeepingUnsaved(
  fresh: EditableVariableRow[],
  current: EditableVariableRow[],
): EditableVariableRow[] {
  const unsaved = new Map(current.filter(isRowChanged).map((row) => [row.id, row]));
  const rows = fresh.map((row) => {
    const mine = unsaved.get(row.id);
    if (!mine) return row;
    unsaved.delete(row.id);
    return { ...row, name: mine.name, value: mine.value };
  });
  for (const row of unsaved.values()) if (row.id < 0) rows.push(row);
  return rows;
}

/**
 * Whether the service's rows hold nothing the panel has not loaded or saved itself: every
 * variable matches a row's saved name and value. A refresh that follows our own writes is of
 * this kind; a change made elsewhere is not.
 */
export function explainedBySavedRows(
  fresh: readonly EditableVariableRow[],
  current: readonly EditableVariableRow[],
): boolean {
  const saved = new Map(current.map((row) => [row.id, row]));
  return fresh.every((row) => {
    const mine = saved.get(row.id);
    return mine !== undefined && mine.origName === row.name && mine.origValue === row.value;
  });
}

/**
 * A rebuild from the service's rows: a change made elsewhere replaces the edits; a refresh
 * that only echoes what the panel saved keeps the rows the user has not saved yet.
 */
export function reconcileRows(fresh: EditableVariableRow[], current: EditableVariableRow[]): EditableVariableRow[] {
  return explainedBySavedRows(fresh, current) ? rebuildKeepingUnsaved(fresh, current) : fresh;
}
