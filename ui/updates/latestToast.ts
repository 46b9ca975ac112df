// The toast both update checks show when nothing newer exists.
import { toast } from "../foundation";

export function latestVersionText(installed: string | null): string {
  return installed ? `You're on the latest version (v${installed}).` : "You're on the latest version.";
}

export function showLatestVersionToast(installed: string | null): void {
  toast.success(latestVersionText(installed));
}
