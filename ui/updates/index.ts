// The application updates' public entry. The provider stands at the root; the dialogs load
// when first shown.
import { lazy } from "react";

export { AppUpdaterProvider } from "./AppUpdater";
export { CheckForUpdatesButton } from "./CheckForUpdatesButton";
export { InstalledVersionBadge } from "./InstalledVersionBadge";
export { useInstalledVersion, versionLabel } from "./useInstalledVersion";
export const UpdateDialogs = lazy(() => import("./UpdateDialogs").then((m) => ({ default: m.UpdateDialogs })));
