export { registerTabRefreshHelpers } from "./refreshHelpers";
export type { TabRefreshHelpers } from "./refreshHelpers";
export { tabPatchFor } from "./tabPatch";
export type { TabPatchOptions } from "./tabPatch";
export { syncTabsFromWorkspace } from "./syncTabsFromWorkspace";
export type { TabSyncFilter } from "./syncTabsFromWorkspace";
export { TAB_REFRESH_DELAY_MS, useTabSync } from "./useTabSync";
