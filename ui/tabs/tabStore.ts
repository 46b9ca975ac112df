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

/**
 * Test seam of this placeholder, for the real-window tests that have no tabs to edit yet: the
 * window event "quvo-test-unsaved-tab" adds one visible tab with unsaved changes. It goes with
 * this file when the tab store arrives.
 */
export const TEST_UNSAVED_TAB_EVENT = "quvo-test-unsaved-tab";

if (typeof window !== "undefined") {
  window.addEventListener(TEST_UNSAVED_TAB_EVENT, () =>
    TabStore.setState((s) => ({ tabs: [...s.tabs, { key: `test:${s.tabs.length + 1}`, isDirty: true }] })),
  );
}
