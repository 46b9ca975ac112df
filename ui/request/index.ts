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
export type { Environment, Substitute } from "./send/variables";
export {
  findUnresolvedRequestVariables,
  findUnresolvedVariables,
  substituteVariables,
  unresolvedVariablesMessage,
} from "./send/variables";
export { buildFinalUrl } from "./send/finalUrl";
export type { OutgoingBody } from "./send/outgoingBody";
export { buildOutgoingBody, multipartPartsFromFields } from "./send/outgoingBody";
export { apiKeyHeaderName, buildRequestHeaders } from "./send/headers";
export type { ResponseInfo, ResponseSnapshot } from "./response/snapshot";
export { parseResponseInfo, snapshotFromExample, snapshotFromText } from "./response/snapshot";
export type { ExamplePayload, ExampleResponseFields, ExampleResponseInfo } from "./response/exampleForms";
export {
  examplePayloadFromDraft,
  exampleResponseBaseline,
  exampleResponseFields,
  exampleStatus,
  presentText,
  responseFieldsText,
} from "./response/exampleForms";
export type { HttpStatusKind } from "./response/status";
export { httpStatusKind, parseStatusCode, statusPresets, statusReasonPhrase } from "./response/status";
export type { VariableReference, VariableState } from "./variables/references";
export { findReferences, referenceAtCaret, segmentText, variableState, variableTitle } from "./variables/references";
export { applyTypedChange, caretIndexAtX, insertVariableReference, suggestionsFor } from "./variables/editing";
export type { UndoEntry, UndoHistory } from "./variables/inputHistory";
export { InputHistory } from "./variables/inputHistory";
export type { EnvironmentContextValue, EnvironmentProviderProps } from "./variables/environmentContext";
export { EnvironmentProvider, useAllContextEnvironments, useContextEnvironments, useContextProjectId } from "./variables/environmentContext";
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
export { CodeSamplePanel, NO_URL_SAMPLE } from "./code/CodeSamplePanel";
export type { EditorSubTab, PresetHeader } from "./editor/options";
export { applyPresetHeader, authTypeOptions, bodyTypeOptions, defaultEditorSubTab, presetHeaders, subTabCounts, switchAuthType } from "./editor/options";
export { CONVERT_FAILED_MESSAGE, beautifyBody, convertToJson, switchBodyType } from "./editor/bodyEditing";
export {
  FilePathMemory,
  attachRememberedPaths,
  carryFilePaths,
  fileBaseName,
  missingFileError,
  rememberFilePath,
  rememberedFilePath,
} from "./editor/filePaths";
export type { PickedFile } from "./editor/pickFile";
export { pickFile } from "./editor/pickFile";
export { clearEditorSelection } from "./editor/clearEditorSelection";
export { requestEditorTabHelpers } from "./editor/tabHelpers";
export type { KeyValueTableProps } from "./editor/KeyValueTable";
export { KeyValueTable } from "./editor/KeyValueTable";
export type { BodyFieldsTableProps } from "./editor/BodyFieldsTable";
export { BodyFieldsTable, FieldTypeSwitch } from "./editor/BodyFieldsTable";
export { RowEnabledCheckbox } from "./editor/rowControls";
export type { AuthorizationPaneProps } from "./editor/AuthorizationPane";
export { AuthorizationPane } from "./editor/AuthorizationPane";
export type { BodyEditorProps } from "./editor/BodyEditor";
export { BodyEditor } from "./editor/BodyEditor";
export { HeadersPane, ParamsPane, PresetHeaderChips } from "./editor/panes";
export type { RequestEditorProps, RequestEditorTabsProps } from "./editor/RequestEditor";
export { RequestEditor, RequestEditorTabs } from "./editor/RequestEditor";
export type { RequestBarProps } from "./editor/RequestBar";
export { MethodMenu, RequestBar, urlEnterAction } from "./editor/RequestBar";
