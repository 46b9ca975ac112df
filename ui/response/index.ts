// The response view: the panel, the status badge (also in the sidebar tree), and its parts.
export { ResponsePanel } from "./panel/ResponsePanel";
export type { ExampleResponseChange, ResponsePanelProps, ResponseView } from "./panel/panelState";
export { HttpStatusBadge } from "./status/HttpStatusBadge";
export type { HttpStatusBadgeProps } from "./status/HttpStatusBadge";
export { ResponseMeta } from "./status/ResponseMeta";
export type { ResponseMetaProps } from "./status/ResponseMeta";
export { ResponseErrorCard } from "./error/ResponseErrorCard";
export type { FailedRequest, ResponseErrorCardProps } from "./error/ResponseErrorCard";
export { ExampleStatusEditor } from "./example/ExampleStatusEditor";
export type { ExampleStatusEditorProps } from "./example/ExampleStatusEditor";
export type { ExampleStatus } from "./example/statusEdits";
export { TypeModelTab } from "./type-models/TypeModelTab";
export type { TypeModelTabProps } from "./type-models/TypeModelTab";
export { generateTypeModels } from "./type-models/generateTypeModels";
export type { TypeModelInput } from "./type-models/generateTypeModels";
export { typeModelLanguages } from "./type-models/typeModelLanguages";
export type { TypeModelLanguage, TypeModelSource } from "./type-models/typeModelLanguages";
export { formatByteSize } from "./format/byteSize";
