// What closing the window and logging out ask about: a visible tab's unsaved draft, or variables
// the Environments panel holds unsaved (it keeps them while another tab is shown).
import { hasUnsavedVariables } from "../environments";
import { hasUnsavedTabs, unsavedTabs, type OpenTab } from "../tabs";

/** Read once per close or log-out request, without subscribing. */
export const hasUnsavedWork = (): boolean => hasUnsavedTabs() || hasUnsavedVariables();

/** Where unsaved work is, as the close question names it; null when there is none. */
export function unsavedWorkPlace(): string | null {
  const tabs = hasUnsavedTabs();
  const variables = hasUnsavedVariables();
  if (tabs && variables) return "in one or more tabs and in the environment variables";
  if (tabs) return "in one or more tabs";
  return variables ? "in the environment variables" : null;
}

export interface UnsavedWorkSavers {
  saveTab: (tab: OpenTab) => unknown;
  /** The Environments panel's save, while it has one registered. */
  saveVariables: (() => Promise<boolean>) | null | undefined;
}

/** Saves what is unsaved, tabs first; true only when nothing unsaved is left. */
export async function saveUnsavedWork({ saveTab, saveVariables }: UnsavedWorkSavers): Promise<boolean> {
  for (const tab of unsavedTabs()) if ((await saveTab(tab)) !== true) return false;
  if (hasUnsavedVariables() && saveVariables && (await saveVariables()) !== true) return false;
  return !hasUnsavedWork();
}
