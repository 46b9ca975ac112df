// What the environments panel holds for each workspace and project (its rows, saved and not,
// and the new row being typed), kept outside the panel: the panel goes away whenever another
// tab is shown, and the user's unsaved rows must not go with it. The close guard reads it too.
import { create } from "zustand";
import { isRowChanged, type EditableVariableRow } from "./panelRows";

type Id = number | string;

export interface PanelDraft {
  rows: EditableVariableRow[];
  /** The new row is open; what is typed into it. */
  adding: boolean;
  newName: string;
  newValue: string;
}

export const emptyDraft: PanelDraft = { rows: [], adding: false, newName: "", newValue: "" };

export const draftScope = (workspaceId: Id | null | undefined, projectId: Id | null | undefined) =>
  `${workspaceId ?? ""}:${projectId ?? ""}`;

/** A changed row, or a new row with a name: something Save would send. */
export const isDraftDirty = (draft: PanelDraft | undefined): boolean =>
  draft !== undefined && (draft.rows.some(isRowChanged) || (draft.adding && draft.newName.trim() !== ""));

interface PanelDraftsState {
  /** By `draftScope`; a scope is present once the panel has loaded it. */
  drafts: Readonly<Record<string, PanelDraft>>;
}

export const PanelDrafts = create<PanelDraftsState>()(() => ({ drafts: {} }));

export function changeDraft(scope: string, change: (draft: PanelDraft) => PanelDraft): void {
  PanelDrafts.setState((state) => ({
    drafts: { ...state.drafts, [scope]: change(state.drafts[scope] ?? emptyDraft) },
  }));
}

export const keptDraft = (scope: string): PanelDraft | undefined => PanelDrafts.getState().drafts[scope];

export const usePanelDraft = (scope: string): PanelDraft => PanelDrafts((state) => state.drafts[scope] ?? emptyDraft);

/** Some project's variables have edits not yet saved; read once, without subscribing. */
export function hasUnsavedVariables(): boolean {
  return Object.values(PanelDrafts.getState().drafts).some(isDraftDirty);
}
