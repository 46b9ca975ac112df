// What the window's close asks about: a visible tab's unsaved draft, or variables the
// Environments panel holds unsaved (it keeps them while another tab is shown).
import { hasUnsavedVariables } from "../environments";
import { hasUnsavedTabs } from "../tabs";

/** Read once per close request, without subscribing. */
export const hasUnsavedWork = (): boolean => hasUnsavedTabs() || hasUnsavedVariables();
