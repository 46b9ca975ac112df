// "Check for updates": the signed updater first; the release list only when it found nothing
// newer and did not fail.
import { Download } from "lucide-react";
import { Button, Spinner, isDesktopShell, selfUpdateSupported } from "../foundation";
import { useApiAppVersionCheck, useAppUpdater } from "./AppUpdater";

export interface CheckForUpdatesButtonProps {
  className?: string;
  onCheckStart?: () => void;
}

export const CHECK_BUTTON_CLASS = "h-8 justify-start bg-[var(--pm-bg-3)] font-medium text-[var(--pm-text)]";

export function CheckForUpdatesButton({ className = CHECK_BUTTON_CLASS, onCheckStart }: CheckForUpdatesButtonProps) {
  const release = useApiAppVersionCheck();
  const self = useAppUpdater();
  if (!isDesktopShell()) return null;
  const checking = release.phase === "checking";
  const press = async () => {
    onCheckStart?.();
    if (selfUpdateSupported()) {
      await self.checkForUpdate();
      if (self.isModalOpenNow()) return;
    }
    await release.checkForUpdate();
  };
  return (
    <Button
      size="sm"
      variant="light"
      fullWidth
      className={className}
      isDisabled={checking}
      startContent={checking ? <Spinner size="sm" color="current" label="" /> : <Download size={14} />}
      onPress={() => void press()}
    >
      {checking
        ? "Checking for updates…"
        : `Check for updates${release.currentVersion ? ` (v${release.currentVersion})` : ""}`}
    </Button>
  );
}
