// The request tabs' public entry: the open tabs, the transport and the last displayed response per tab.
export * from "./store";
export { TabBar, TAB_DRAG_TYPE, visibleTabs } from "./bar";
export type { ExtraTab, TabBarProps } from "./bar";
export { ResponseDisplay, createResponseDisplay, responseDisplayKey, RESPONSE_CACHE_KEY } from "./display";
export type { ResponseDisplayKey, ResponseDisplayState } from "./display";
export { ABORT_MESSAGE, abortError, describeSendError, isAbortError, sendViaTransport } from "./transport";
export type { TransportRequest } from "./transport";
export { TEST_TAB_STORES_EVENT, TEST_UNSAVED_TAB_EVENT } from "./testSeam";
export type { TestTabStores } from "./testSeam";
export { OPEN_AUTO_REQUEST_EVENT, projectInView, selectionForTab, useTabController } from "./controller";
export type { ExampleRef, ExpandedMap, TabController, TabControllerInput } from "./controller";
export { TAB_REFRESH_DELAY_MS, registerTabRefreshHelpers, syncTabsFromWorkspace, tabPatchFor, useTabSync } from "./sync";
export type { TabPatchOptions, TabRefreshHelpers, TabSyncFilter } from "./sync";
export { SAVE_EXAMPLE_FIRST, SAVE_TEXTS, TEST_SEND_EVENT, assembleSend, blankResponse, createSendController, mountSendAndSave, useSendAndSave } from "./send";
export type { ExampleNamePromptTarget, SendAndSave, SendAndSaveInput, SendController, SendHarness, SendState, ShownState, TestSendSeam } from "./send";
export {
  RESPONSE_LAYOUT_EVENT,
  broadcastResponsePlacement,
  isSidePlacement,
  readResponsePlacement,
  responsePanelConfigFor,
  usePersistedSize,
  writeResponsePlacement,
} from "./placement";
export type { ResponsePanelConfig, ResponsePlacement } from "./placement";
