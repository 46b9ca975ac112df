// For the real-window tests until the workspace window can open tabs: the window event
// "quvo-test-unsaved-tab" opens one draft tab with unsaved changes in the real store.
import { newRequestDraft } from "../../request";
import { TabStore } from "./tabStore";

export const TEST_UNSAVED_TAB_EVENT = "quvo-test-unsaved-tab";

if (typeof window !== "undefined") {
  window.addEventListener(TEST_UNSAVED_TAB_EVENT, () => TabStore.getState().addTab({ title: "Untitled", request: newRequestDraft(), isDirty: true }));
}
