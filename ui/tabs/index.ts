// The request tabs' public entry: the open tabs, sending and saving, and the last displayed response per tab.
export * from "./store";
export { TabBar, TAB_DRAG_TYPE, visibleTabs } from "./bar";
export type { ExtraTab, TabBarProps } from "./bar";
export { ResponseDisplay, createResponseDisplay, responseDisplayKey, RESPONSE_CACHE_KEY } from "./display";
export type { ResponseDisplayKey, ResponseDisplayState } from "./display";
export { OPEN_AUTO_REQUEST_EVENT, projectInView, selectionForTab, useTabController } from "./controller";
export type { ExampleRef, ExpandedMap, TabController, TabControllerInput } from "./controller";
export {
  TAB_REFRESH_DELAY_MS,
  registerTabRefreshHelpers,
  syncTabsFromWorkspace,
  tabPatchFor,
  useTabSync,
} from "./service-sync";
export type { TabPatchOptions, TabRefreshHelpers, TabSyncFilter } from "./service-sync";
export { SAVE_EXAMPLE_FIRST, SAVE_TEXTS, assembleSend, createSendController, useSendAndSave } from "./send";
export type {
  ExampleNamePromptTarget,
  SendAndSave,
  SendAndSaveInput,
  SendController,
  SendState,
  ShownState,
} from "./send";
export {
  RESPONSE_LAYOUT_EVENT,
  broadcastResponsePlacement,
  isSidePlacement,
  readResponsePlacement,
  responsePanelConfigFor,
  useFollowedPlacement,
  usePersistedSize,
  writeResponsePlacement,
} from "./placement";
export type { ResponsePanelConfig, ResponsePlacement } from "./placement";
