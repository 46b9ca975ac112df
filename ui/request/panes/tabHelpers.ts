// What the tab refresh needs of the editor, as one object the workspace hands to
// registerTabRefreshHelpers (the tabs import this subsystem, so the editor cannot register itself).
import { InputHistory } from "../variables/inputHistory";
import { attachRememberedPaths, carryFilePaths } from "./filePaths";

export const requestEditorTabHelpers = {
  carryFilePaths,
  attachRememberedPaths,
  dropHistories: (prefix: string) => InputHistory.dropHistories(prefix),
};
