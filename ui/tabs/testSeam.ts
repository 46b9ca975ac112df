// For the real-window tests until the workspace window opens tabs and sends: window events that
// reach the tab stores of the running page.
//   "quvo-test-unsaved-tab": opens one draft tab with unsaved changes in the real store.
//   "quvo-test-tab-stores": calls its `detail` (a function) with the stores and what the tab
//   controller and the send use of them, so a test drives them as those will.
import { newRequestDraft } from "../request";
import { ResponseDisplay, responseDisplayKey } from "./display";
import { TabStore, readProjectTabs, restoreProjectTabs, saveProjectTabs } from "./store";
import { sendViaTransport } from "./transport";

export const TEST_UNSAVED_TAB_EVENT = "quvo-test-unsaved-tab";
export const TEST_TAB_STORES_EVENT = "quvo-test-tab-stores";

const testStores = { TabStore, ResponseDisplay, responseDisplayKey, readProjectTabs, restoreProjectTabs, saveProjectTabs, sendViaTransport };
export type TestTabStores = typeof testStores;

if (typeof window !== "undefined") {
  window.addEventListener(TEST_UNSAVED_TAB_EVENT, () => TabStore.getState().addTab({ title: "Untitled", request: newRequestDraft(), isDirty: true }));
  window.addEventListener(TEST_TAB_STORES_EVENT, (event) => {
    const reply = (event as CustomEvent<unknown>).detail;
    if (typeof reply === "function") reply(testStores);
  });
}
