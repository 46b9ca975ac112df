// Which variables the user switched off, per workspace and project, kept only on this machine:
// a variable not listed is enabled, so a new variable is enabled everywhere.
import { isPlainObject, readKey, writeKey, type KeyValueStorage } from "../foundation";
import { toNumericId } from "../sync";

export const DISABLED_VARIABLES_KEY = "quvo-project-env-disabled-v1";

/** Workspace id → project id → ids of the disabled variables. */
export type DisabledVariables = Record<string, Record<string, number[]>>;

/** A missing, unreadable or malformed record counts as empty; stray entries inside are dropped. */
export function readDisabledVariables(storage: KeyValueStorage | undefined): DisabledVariables {
  const text = readKey(storage, DISABLED_VARIABLES_KEY);
  if (text === null) return {};
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return {};
  }
  if (!isPlainObject(parsed)) return {};
  const record: DisabledVariables = {};
  for (const [workspace, projects] of Object.entries(parsed)) {
    if (!isPlainObject(projects)) continue;
    for (const [project, ids] of Object.entries(projects)) {
      if (!Array.isArray(ids)) continue;
      const numbers = ids.map(toNumericId).filter((id): id is number => id !== undefined);
      (record[workspace] ??= {})[project] = [...new Set(numbers)];
    }
  }
  return record;
}

export function writeDisabledVariables(storage: KeyValueStorage | undefined, record: DisabledVariables): void {
  writeKey(storage, DISABLED_VARIABLES_KEY, JSON.stringify(record));
}

type MaybeId = number | string | null | undefined;
const keyOf = (id: MaybeId) => {
  const n = toNumericId(id);
  return n === undefined ? null : String(n);
};

export function disabledIdsFor(record: DisabledVariables, workspaceId: MaybeId, projectId: MaybeId): number[] {
  const w = keyOf(workspaceId);
  const p = keyOf(projectId);
  return w === null || p === null ? [] : (record[w]?.[p] ?? []);
}

/** Enabling removes the id from the project's list, disabling adds it; without both ids nothing changes. */
export function setVariableActive(
  record: DisabledVariables,
  workspaceId: MaybeId,
  projectId: MaybeId,
  variableId: MaybeId,
  active: boolean,
): DisabledVariables {
  const w = keyOf(workspaceId);
  const p = keyOf(projectId);
  const id = toNumericId(variableId);
  if (w === null || p === null || id === undefined) return record;
  const current = record[w]?.[p] ?? [];
  const next = active ? current.filter((x) => x !== id) : current.includes(id) ? current : [...current, id];
  return { ...record, [w]: { ...record[w], [p]: next } };
}
