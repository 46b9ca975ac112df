// The user's message for a failure of the signed updater.

export const NO_RELEASE_MESSAGE =
  "No published release was found on the release host yet. Publish a release tagged with its version together with its release manifest, then check again.";
export const SIGNATURE_MESSAGE =
  "The update's signature does not match this app's signing key. Reinstall the app from a build signed with the same key as the published releases.";
export const NETWORK_MESSAGE = "Could not reach the update server. Check your internet connection.";
export const CHECK_FAILED_MESSAGE = "Could not check for updates.";

export function updateErrorText(failure: unknown): string {
  const text = failure instanceof Error ? failure.message : String(failure ?? "");
  const lower = text.toLowerCase();
  if (lower.includes("404") || lower.includes("not found")) return NO_RELEASE_MESSAGE;
  if (lower.includes("signature") || lower.includes("minisign")) return SIGNATURE_MESSAGE;
  if (lower.includes("network") || lower.includes("fetch")) return NETWORK_MESSAGE;
  return text || CHECK_FAILED_MESSAGE;
}
