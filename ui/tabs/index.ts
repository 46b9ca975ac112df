// The request tabs' public entry: the open tabs and the last displayed response per tab.
export { TEST_UNSAVED_TAB_EVENT, TabStore, hasUnsavedTabs } from "./tabStore";
export type { OpenTab, TabStoreState } from "./tabStore";
export { ResponseDisplay, createResponseDisplay } from "./responseDisplay";
export type { ResponseDisplayState } from "./responseDisplay";
export { ABORT_MESSAGE, abortError, describeSendError, isAbortError, sendViaTransport } from "./transport";
export type { TransportRequest } from "./transport";
