// The toasts that end a manual check: nothing newer exists, or the check itself failed.
import { toast } from "../foundation";

export const CHECK_FAILED_TEXT = "Could not check for updates.";

export function latestVersionText(installed: string | null): string {
  return installed ? `You're on the latest version (v${installed}).` : "You're on the latest version.";
}

export function showLatestVersionToast(installed: string | null): void {
  toast.success(latestVersionText(installed));
}

/** A failed check says so, with its reason on the next line when there is one. */
export function checkFailedText(reason: string | null): string {
  const detail = reason?.trim();
  return detail ? `${CHECK_FAILED_TEXT}\n${detail}` : CHECK_FAILED_TEXT;
}

export function showCheckFailedToast(reason: string | null): void {
  toast.error(checkFailedText(reason));
}
