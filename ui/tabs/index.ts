// The request tabs' public entry: the open tabs, the transport and the last displayed response per tab.
export * from "./store";
export { TabBar, TAB_DRAG_TYPE, visibleTabs } from "./bar";
export type { ExtraTab, TabBarProps } from "./bar";
export { ResponseDisplay, createResponseDisplay, responseDisplayKey, RESPONSE_CACHE_KEY } from "./display";
export type { ResponseDisplayKey, ResponseDisplayState } from "./display";
export { ABORT_MESSAGE, abortError, describeSendError, isAbortError, sendViaTransport } from "./transport";
export type { TransportRequest } from "./transport";
