// What a tab holds that the user would lose by closing it: its edited draft, or an example
// tab's edited response (kept on the tab while another tab is shown).
import { responseFieldsText, type ResponseSnapshot } from "../../request";
import type { OpenTab } from "./openTab";

export const blankResponse = (): ResponseSnapshot => ({
  status: 200,
  statusText: "OK",
  ok: true,
  timeMs: 0,
  sizeBytes: 0,
  headers: {},
  body: "",
  contentType: "application/json",
});

/** Only the user's edit counts: a shown copy read back from the display store may be cut. */
export function isExampleResponseDirty(tab: OpenTab | null | undefined): boolean {
  const edit = tab?.exampleId != null ? tab.exampleResponseEdit : undefined;
  if (!tab || !edit) return false;
  const baseline = tab.baselineExampleResponse ?? responseFieldsText(blankResponse());
  return responseFieldsText(edit) !== baseline;
}

export const hasUnsavedChanges = (tab: OpenTab): boolean => tab.isDirty || isExampleResponseDirty(tab);

/** The tabs the user sees that hold unsaved changes, in tab order. */
export const unsavedTabsOf = (tabs: readonly OpenTab[]): OpenTab[] =>
  tabs.filter((tab) => tab.isHidden !== true && hasUnsavedChanges(tab));
