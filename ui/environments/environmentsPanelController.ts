// What the environments panel does, apart from React: the rows of the project in view loaded
// into its draft, edits, Save and Delete, and Discard. A rebuild that comes while a save or
// delete of ours runs waits until it settles, and neither it nor the refresh that echoes our own
// writes wipes a row the user has not saved yet. The answers of a save land in the draft of the
// project saved, whatever the panel shows by then.
import { createStore } from "zustand/vanilla";
import type { DeferredVariableSave } from "../request";
import { draftScope, emptyDraft, isDraftDirty, type PanelDraft } from "./panelDrafts";
import {
  applyDeferredSave,
  rebuildKeepingUnsaved,
  reconcileRows,
  rowsFromPayload,
  type EditableVariableRow,
} from "./panelRows";
import { saveVariableRows, type VariableCalls } from "./saveVariables";

type Id = number | string;

/** What the panel shows, as its props stand. */
export interface PanelView {
  workspaceId: Id | null | undefined;
  projectId: Id | null | undefined;
  workspaceLoading: boolean;
  payload: string;
}

export interface PanelCalls extends VariableCalls {
  remove(id: number): Promise<unknown>;
}

export interface EnvironmentsPanelDeps {
  drafts: {
    change: (scope: string, change: (draft: PanelDraft) => PanelDraft) => void;
    kept: (scope: string) => PanelDraft | undefined;
  };
  /** The service calls of the moment. */
  calls: () => PanelCalls;
  toast: { error: (text: string) => void; success: (text: string) => void };
  errorText: (error: unknown) => string;
  now: () => number;
}

export interface EnvironmentsPanelState {
  /** A Save runs. */
  running: boolean;
}

export const given = (id: Id | null | undefined): id is Id => id !== null && id !== undefined && id !== "";

/** The row an arrow key moves the focus to from the row at `index`, if any. */
export function rowAfterArrow(
  rows: readonly EditableVariableRow[],
  index: number,
  key: string,
): EditableVariableRow | undefined {
  const step = key === "ArrowDown" ? 1 : key === "ArrowUp" ? -1 : 0;
  return step ? rows[index + step] : undefined;
}

export function createEnvironmentsPanelController(deps: EnvironmentsPanelDeps, initial: PanelView) {
  let view = initial;
  const store = createStore<EnvironmentsPanelState>()(() => ({ running: false }));
  // While a save or delete runs, a rebuild is only noted; it happens once the write settles.
  let writing = false;
  let heldRebuild = false;

  const set = (patch: Partial<EnvironmentsPanelState>) => store.setState(patch);
  const scope = () => draftScope(view.workspaceId, view.projectId);
  const draft = () => deps.drafts.kept(scope()) ?? emptyDraft;
  const changeRows = (change: (rows: EditableVariableRow[]) => EditableVariableRow[]) =>
    deps.drafts.change(scope(), (d) => ({ ...d, rows: change(d.rows) }));

  /** Runs one of our own writes; the rebuild its refresh causes waits and keeps unsaved rows. */
  async function holdingRebuilds<T>(write: () => Promise<T>): Promise<T> {
    writing = true;
    try {
      return await write();
    } finally {
      writing = false;
      if (heldRebuild) {
        heldRebuild = false;
        const fresh = rowsFromPayload(view.payload);
        deps.drafts.change(scope(), (d) => ({ ...d, rows: rebuildKeepingUnsaved(fresh, d.rows) }));
      }
    }
  }

  /**
   * The rows of the view: a scope seen for the first time loads from the payload; one shown
   * before keeps what the user left unsaved, unless the service's rows changed elsewhere
   * meanwhile. Rows of another workspace or project are never carried over.
   */
  function load(): void {
    const { workspaceId, projectId, workspaceLoading, payload } = view;
    if (!given(workspaceId) || !given(projectId) || workspaceLoading) return;
    const here = scope();
    if (!deps.drafts.kept(here)) {
      deps.drafts.change(here, () => ({ ...emptyDraft, rows: rowsFromPayload(payload) }));
      return;
    }
    // No payload: the loaded tree is not this workspace's yet, so it says nothing of these rows.
    if (!payload) return;
    if (writing) {
      heldRebuild = true;
      return;
    }
    const fresh = rowsFromPayload(payload);
    deps.drafts.change(here, (d) => ({ ...d, rows: reconcileRows(fresh, d.rows) }));
  }

  async function save(): Promise<boolean> {
    if (!given(view.projectId)) {
      deps.toast.error("No active project");
      return false;
    }
    const { rows, adding, newName, newValue } = draft();
    if (!isDraftDirty({ rows, adding, newName, newValue })) return false;
    const saved = scope();
    const calls = deps.calls();
    set({ running: true });
    try {
      return await holdingRebuilds(() =>
        saveVariableRows(
          rows,
          adding ? { name: newName, value: newValue } : null,
          { create: (body) => calls.create(body), update: (body) => calls.update(body) },
          {
            rowSaved: (formerId, done) =>
              deps.drafts.change(saved, (d) => ({
                ...d,
                rows: d.rows.map((row) =>
                  row.id === formerId
                    ? {
                        ...row,
                        id: done.id,
                        name: row.name.trim() === done.name ? done.name : row.name,
                        origName: done.name,
                        origValue: done.value,
                      }
                    : row,
                ),
              })),
            newRowSaved: (row) =>
              deps.drafts.change(saved, (d) => ({
                ...d,
                rows: [...d.rows, row],
                adding: false,
                newName: "",
                newValue: "",
              })),
            error: deps.toast.error,
            success: deps.toast.success,
          },
          deps.errorText,
          deps.now,
        ),
      );
    } finally {
      set({ running: false });
    }
  }

  /** A row deleted: one not yet on the service just goes; a failure is told and thrown on. */
  async function remove(row: EditableVariableRow): Promise<void> {
    if (row.id < 0) {
      changeRows((rows) => rows.filter((r) => r.id !== row.id));
      return;
    }
    try {
      await holdingRebuilds(() => deps.calls().remove(row.id));
      deps.toast.success("Variable deleted");
    } catch (error) {
      deps.toast.error(deps.errorText(error));
      throw error;
    }
  }

  /** Back to the service's rows, the new row closed. */
  function discard(): void {
    const { workspaceId, projectId, payload } = view;
    deps.drafts.change(scope(), () => ({
      ...emptyDraft,
      rows: given(workspaceId) && given(projectId) && payload ? rowsFromPayload(payload) : [],
    }));
  }

  return {
    getState: store.getState,
    subscribe: store.subscribe,
    /** The view as the props now stand. */
    configure: (next: PanelView) => void (view = next),
    load,
    save,
    remove,
    discard,
    editRow: (id: number, patch: Partial<EditableVariableRow>) =>
      changeRows((rows) => rows.map((row) => (row.id === id ? { ...row, ...patch } : row))),
    editNewRow: (patch: Partial<PanelDraft>) => deps.drafts.change(scope(), (d) => ({ ...d, ...patch })),
    closeNewRow: () => deps.drafts.change(scope(), (d) => ({ ...d, adding: false, newName: "", newValue: "" })),
    /** A value input's deferred change; nothing reaches the service until Save. */
    applyDeferred: (change: DeferredVariableSave) => changeRows((rows) => applyDeferredSave(rows, change, deps.now())),
  };
}

export type EnvironmentsPanelController = ReturnType<typeof createEnvironmentsPanelController>;
