// Environments: the project's variables as the workspace window reads them, which ones the user
// enabled (kept on this machine), and the panel where they are edited and saved.
export {
  DISABLED_VARIABLES_KEY,
  disabledIdsFor,
  readDisabledVariables,
  setVariableActive,
  writeDisabledVariables,
} from "./disabledVariables";
export type { DisabledVariables } from "./disabledVariables";
export {
  applyDeferredSave,
  environmentsPayloadOf,
  explainedBySavedRows,
  isRowChanged,
  rebuildKeepingUnsaved,
  reconcileRows,
  rowsFromPayload,
} from "./panelRows";
export type { EditableVariableRow } from "./panelRows";
export { saveVariableRows } from "./saveVariables";
export type { SaveProgress, VariableCalls } from "./saveVariables";
export { projectVariables, useEnvironmentState } from "./useEnvironmentState";
export type { EnvDiscard, EnvSaveShortcut, EnvironmentState } from "./useEnvironmentState";
export { EnvironmentsPanel } from "./EnvironmentsPanel";
export type { EnvironmentsPanelProps } from "./EnvironmentsPanel";
export { VariableServiceProvider } from "./VariableServiceProvider";
export type { VariableServiceProviderProps } from "./VariableServiceProvider";
export { WorkspaceVariables } from "./WorkspaceVariables";
export type { WorkspaceVariablesProps } from "./WorkspaceVariables";
export { hasUnsavedVariables } from "./panelDrafts";
