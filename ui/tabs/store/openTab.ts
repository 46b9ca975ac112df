import type { ExampleRecord, RequestDraft, ResponseSnapshot } from "../../request";

export type EditorSubTab = "params" | "auth" | "headers" | "body" | "code";
export const EDITOR_SUB_TABS: readonly EditorSubTab[] = ["params", "auth", "headers", "body", "code"];

export interface OpenTab {
  id: string;
  title: string;
  request?: RequestDraft;
  baselineRequest?: RequestDraft;
  isDirty: boolean;
  /** Absent for an unsaved draft. */
  requestId?: number;
  /** Present for an example tab. */
  exampleId?: number;
  folderId?: number;
  projectId?: number;
  sourceExamples?: ExampleRecord[];
  /** A request tab kept only because tabs of its examples are open; not shown. */
  isHidden?: boolean;
  editorSubTab?: EditorSubTab;
  baselineExampleResponse?: string | null;
  /** An example tab's response as the user edited it, whole; in memory only, never stored. */
  exampleResponseEdit?: ResponseSnapshot;
  requestRevision?: number;
}

export const isExampleTab = (tab: OpenTab): boolean => tab.exampleId != null;
export const isRequestTab = (tab: OpenTab): boolean => tab.requestId != null && tab.exampleId == null;

/** Seven base-36 characters, fewer when the random fraction has fewer digits. */
export function randomTabId(): string {
  return Math.random().toString(36).slice(2, 9);
}
