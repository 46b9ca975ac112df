// Placeholder for the open-tab store of the request tabs, which replace this file. It holds
// the one thing the close guard reads today: the tabs with their dirty and hidden marks.
import { create } from "zustand";

/** The fields of an open tab that the foundation reads. */
export interface OpenTab {
  key: string;
  /** The tab's request differs from its saved baseline. */
  isDirty: boolean;
  /** A request tab closed while one of its example tabs is still open: kept, not shown. */
  isHidden?: boolean;
}

export interface TabStoreState {
  tabs: OpenTab[];
}

export const TabStore = create<TabStoreState>()(() => ({ tabs: [] }));

/** Some visible tab holds unsaved changes; read once, without subscribing. */
export function hasUnsavedTabs(): boolean {
  return TabStore.getState().tabs.some((tab) => tab.isDirty && tab.isHidden !== true);
}
