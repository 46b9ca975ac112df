// The request model: drafts and their rows, the service's forms of requests and examples,
// {{name}} variables, the assembly of what is sent, the code samples of a request, and the
// response snapshot.
export type { AuthType, BodyType, FieldType, KeyValueRow, RequestDraft } from "./model/draft";
export { cloneDraft, generateRowId, isFieldBody, newBodyField, newRequestDraft } from "./model/draft";
export type { HttpMethod } from "./model/methods";
export { httpMethods, isHttpMethod, methodClass, methodLabel, normalizeMethod } from "./model/methods";
export type { ServerKeyValueRow } from "./model/rows";
export {
  bodyFieldsFromServer,
  bodyFieldsToServer,
  fileFieldName,
  rowEnabledFromServer,
  rowsFromServer,
  rowsToServer,
} from "./model/rows";
export type { DraftBody } from "./model/body";
export {
  bodyFromServer,
  bodyToServer,
  bodyTypeFromServer,
  bodyTypeToServer,
  fieldsFromJsonText,
  fieldsToJsonText,
  unwrapQuotedJsonString,
} from "./model/body";
export type { RequestAuth, ServerAuth } from "./model/auth";
export { authFromServer, authToServer, inferAuthType } from "./model/auth";
export { ensureUrlScheme, syncParamsFromUrl, syncUrlFromParams } from "./model/url";
export { draftsEqual, normalizeDraftForCompare } from "./model/compare";
export type { ExampleRecord, RequestPayload, RequestRecord } from "./model/serviceForms";
export {
  blankExampleDraft,
  draftFromExample,
  draftFromRequest,
  draftFromRequestWithUrlParams,
  requestPayloadFromDraft,
} from "./model/serviceForms";
export type { Environment, Substitute } from "./assembly/variables";
export {
  findUnresolvedRequestVariables,
  findUnresolvedVariables,
  substituteVariables,
  unresolvedVariablesMessage,
} from "./assembly/variables";
export { buildFinalUrl } from "./assembly/finalUrl";
export type { OutgoingBody } from "./assembly/outgoingBody";
export { buildOutgoingBody, multipartPartsFromFields, sendsMultipartBody } from "./assembly/outgoingBody";
export { apiKeyHeaderName, buildRequestHeaders } from "./assembly/headers";
export type { ResponseInfo, ResponseSnapshot } from "./snapshots/snapshot";
export { parseResponseInfo, snapshotFromExample, snapshotFromText } from "./snapshots/snapshot";
export type { ExamplePayload, ExampleResponseFields, ExampleResponseInfo } from "./snapshots/exampleForms";
export {
  examplePayloadFromDraft,
  exampleResponseBaseline,
  exampleResponseFields,
  exampleStatus,
  presentText,
  responseFieldsText,
} from "./snapshots/exampleForms";
export type { HttpStatusKind } from "./snapshots/status";
export { httpStatusKind, parseStatusCode, statusPresets, statusReasonPhrase } from "./snapshots/status";
export type { VariableReference, VariableState } from "./variables/references";
export { findReferences, referenceAtCaret, segmentText, variableState, variableTitle } from "./variables/references";
export { applyTypedChange, caretIndexAtX, insertVariableReference, suggestionsFor } from "./variables/editing";
export type { UndoEntry, UndoHistory } from "./variables/inputHistory";
export { InputHistory } from "./variables/inputHistory";
export type { EnvironmentContextValue, EnvironmentProviderProps } from "./variables/environmentContext";
export { EnvironmentProvider, useAllContextEnvironments, useContextEnvironments } from "./variables/environmentContext";
export type { VariableActions } from "./variables/variableActions";
export { VariableActionsContext, noVariableActions } from "./variables/variableActions";
export type { DeferredVariableSave } from "./variables/deferredSave";
export type { VariableInputProps } from "./variables/VariableInput";
export { VariableInput } from "./variables/VariableInput";
export type { SampleRequest } from "./code/sampleRequest";
export { resolveSampleRequest } from "./code/sampleRequest";
export type { CodeSampleLanguage } from "./code/generators";
export { codeSampleLanguages, defaultCodeSampleLanguage, generateCodeSample } from "./code/generators";
export { jsonQuote, shellQuote } from "./code/quoting";
export type { CodeSamplePanelProps } from "./code/CodeSamplePanel";
export { CodeSamplePanel, NO_URL_SAMPLE, codeSampleText } from "./code/CodeSamplePanel";
export type { EditorSubTab, PresetHeader } from "./panes/options";
export {
  applyPresetHeader,
  authTypeOptions,
  bodyTypeOptions,
  defaultEditorSubTab,
  presetHeaders,
  subTabCounts,
  switchAuthType,
} from "./panes/options";
export { CONVERT_FAILED_MESSAGE, beautifyBody, convertToJson, switchBodyType } from "./panes/bodyEditing";
export {
  FilePathMemory,
  attachRememberedPaths,
  carryFilePaths,
  fileBaseName,
  missingFileError,
  rememberFilePath,
  rememberedFilePath,
} from "./panes/filePaths";
export type { PickedFile } from "./panes/pickFile";
export { pickFile } from "./panes/pickFile";
export { clearEditorSelection } from "./panes/clearEditorSelection";
export { requestEditorTabHelpers } from "./panes/tabHelpers";
export type { KeyValueTableProps } from "./panes/KeyValueTable";
export { KeyValueTable } from "./panes/KeyValueTable";
export type { BodyFieldsTableProps } from "./panes/BodyFieldsTable";
export { BodyFieldsTable, FieldTypeSwitch } from "./panes/BodyFieldsTable";
export { RowEnabledCheckbox } from "./panes/rowControls";
export type { AuthorizationPaneProps } from "./panes/AuthorizationPane";
export { AuthorizationPane } from "./panes/AuthorizationPane";
export type { BodyEditorProps } from "./panes/BodyEditor";
export { BodyEditor } from "./panes/BodyEditor";
export { HeadersPane, ParamsPane, PresetHeaderChips } from "./panes/panes";
export type { RequestEditorProps, RequestEditorTabsProps } from "./panes/RequestEditor";
export { RequestEditor, RequestEditorTabs } from "./panes/RequestEditor";
export type { RequestBarProps } from "./panes/RequestBar";
export { MethodMenu, RequestBar, urlEnterAction } from "./panes/RequestBar";
