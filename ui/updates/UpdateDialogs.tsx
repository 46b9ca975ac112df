// The dialogs of both update paths, each fed from its own state; both may be open at once.
import { useApiAppVersionCheck, useAppUpdater } from "./AppUpdater";
import { ReleaseDownloadModal } from "./ReleaseDownloadModal";
import { UpdateModal } from "./UpdateModal";

export function UpdateDialogs() {
  const self = useAppUpdater();
  const release = useApiAppVersionCheck();
  return (
    <>
      <UpdateModal
        isOpen={self.isModalOpen}
        phase={self.phase}
        update={self.update}
        progress={self.progress}
        errorMessage={self.errorMessage}
        currentVersion={self.currentVersion}
        onInstall={() => void self.installUpdate()}
        onDismiss={self.dismissUpdate}
        onRetry={() => void self.checkForUpdate()}
      />
      <ReleaseDownloadModal
        isOpen={release.isOpen}
        release={release.available}
        currentVersion={release.currentVersion}
        downloadUrl={release.downloadUrl}
        phase={release.phase}
        progress={release.progress}
        errorMessage={release.errorMessage}
        savedFilePath={release.savedFilePath}
        onDismiss={release.dismiss}
        onDownload={() => void release.download()}
      />
    </>
  );
}
