// The request tabs' public entry: the open tabs and the last displayed response per tab.
export { TEST_UNSAVED_TAB_EVENT, TabStore, hasUnsavedTabs } from "./tabStore";
export type { OpenTab, TabStoreState } from "./tabStore";
export { ResponseDisplay, createResponseDisplay, responseDisplayKey, RESPONSE_CACHE_KEY } from "./display";
export type { ResponseDisplayKey, ResponseDisplayState } from "./display";
export { ABORT_MESSAGE, abortError, describeSendError, isAbortError, sendViaTransport } from "./transport";
export type { TransportRequest } from "./transport";
