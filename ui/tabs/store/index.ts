export { mayFollow } from "./closeRules";
export { blankResponse, hasUnsavedChanges, isExampleResponseDirty, unsavedTabsOf } from "./unsavedChanges";
export { TabStore, createTabStore, hasUnsavedTabs, unsavedTabs } from "./tabStore";
export { TabOwnerSync } from "./TabOwnerSync";
export type { MemberDesk, NewTab, SavedOptions, TabStoreState } from "./tabStore";
export { EDITOR_SUB_TABS, isExampleTab, isRequestTab, randomTabId } from "./openTab";
export type { EditorSubTab, OpenTab } from "./openTab";
export {
  OPEN_TABS_EARLIER_KEY,
  OPEN_TABS_KEY,
  memberTabsScope,
  openTabsKey,
  readOpenTabsRecord,
  readProjectTabs,
  restoreProjectTabs,
  saveAllProjectTabs,
  saveProjectTabs,
  saveProjectsTabs,
  tabProjectId,
  writeOpenTabsRecord,
} from "./openTabsRecord";
export type { OpenTabsRecord, PersistedTab, ProjectTabsEntry } from "./openTabsRecord";
