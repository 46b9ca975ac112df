// Undo histories of the variable-aware inputs. A history with a key lives in one in-memory map
// for the whole run, so an input that is closed and shown again still undoes its earlier edits;
// nothing is written to disk.

export interface UndoEntry {
  value: string;
  cursor: number;
}

export interface UndoHistory {
  entries: UndoEntry[];
  index: number;
  /** When the last edit was recorded (ms); 0 for none. */
  lastTs: number;
}

/** Keystrokes closer together than this become one undo step. */
export const MERGE_WINDOW_MS = 500;

const histories = new Map<string, UndoHistory>();

const copy = (history: UndoHistory): UndoHistory => ({ ...history, entries: history.entries.map((e) => ({ ...e })) });

export function freshHistory(value: string): UndoHistory {
  return { entries: [{ value, cursor: value.length }], index: 0, lastTs: 0 };
}

/** Makes the entry holding the value current, or appends it. */
export function alignHistory(history: UndoHistory, value: string): UndoHistory {
  const { entries } = history;
  if (entries.length === 0) return freshHistory(value);
  if (entries[entries.length - 1]!.value === value) return { ...history, index: entries.length - 1 };
  for (let i = entries.length - 1; i >= 0; i--) if (entries[i]!.value === value) return { ...history, index: i };
  return { ...history, entries: [...entries, { value, cursor: value.length }], index: entries.length };
}

/** Drops the redo tail, then replaces the current entry (a merge within the window) or appends. */
export function recordEdit(
  history: UndoHistory,
  value: string,
  cursor: number,
  merge: boolean,
  now: number,
): UndoHistory {
  const entries = history.entries.slice(0, history.index + 1);
  const canMerge = merge && entries.length > 0 && now - history.lastTs < MERGE_WINDOW_MS;
  if (canMerge) entries[entries.length - 1] = { value, cursor };
  else entries.push({ value, cursor });
  return { entries, index: entries.length - 1, lastTs: now };
}

export function undoStep(history: UndoHistory): UndoHistory | null {
  return history.index > 0 ? { ...history, index: history.index - 1 } : null;
}

export function redoStep(history: UndoHistory): UndoHistory | null {
  return history.index < history.entries.length - 1 ? { ...history, index: history.index + 1 } : null;
}

export function currentEntry(history: UndoHistory): UndoEntry | undefined {
  return history.entries[history.index];
}

export const InputHistory = {
  /** The stored history brought in line with the value, or a new one, stored under the key. */
  historyFor(key: string, value: string): UndoHistory {
    const stored = histories.get(key);
    const history = stored ? alignHistory(stored, value) : freshHistory(value);
    histories.set(key, copy(history));
    return history;
  },
  storeHistory(key: string, history: UndoHistory): void {
    histories.set(key, copy(history));
  },
  dropHistories(prefix: string): void {
    for (const key of [...histories.keys()]) if (key.startsWith(prefix)) histories.delete(key);
  },
};
