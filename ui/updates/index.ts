// The application updates' public entry. The provider stands at the root; the dialogs load
// when first shown.
import { lazy } from "react";

export { AppUpdaterProvider, useApiAppVersionCheck, useAppUpdater } from "./AppUpdater";
export { CheckForUpdatesButton } from "./CheckForUpdatesButton";
export { InstalledVersionBadge } from "./InstalledVersionBadge";
export { useInstalledVersion, versionLabel } from "./useInstalledVersion";
export { updateErrorText } from "./updateErrorText";
export {
  detectPlatform,
  downloadRelease,
  installerFileName,
  isNewerVersion,
  pickLatestRelease,
  resolveInstallerUrl,
} from "./releaseCheck";
export type { ReleaseCheckPhase } from "./useReleaseCheck";
export type { SelfUpdatePhase } from "./useSelfUpdate";
export const UpdateDialogs = lazy(() => import("./UpdateDialogs").then((m) => ({ default: m.UpdateDialogs })));
export const UpdateModal = lazy(() => import("./UpdateModal").then((m) => ({ default: m.UpdateModal })));
export const ReleaseDownloadModal = lazy(() =>
  import("./ReleaseDownloadModal").then((m) => ({ default: m.ReleaseDownloadModal })),
);
