import { buildSettings } from "../buildSettings";

/** The live accent colour (`--pm-orange` on the root element), or the fallback when unset. */
export function currentAccentColor(fallback = "#ff6c37"): string {
  if (typeof document === "undefined" || typeof getComputedStyle !== "function") return fallback;
  const value = getComputedStyle(document.documentElement).getPropertyValue("--pm-orange").trim();
  return value || fallback;
}

/**
 * Whether the shell's signed self-update is offered: only by a build that carries the updater's
 * release manifest address and public key (a build without them has no one to ask).
 */
export function selfUpdateSupported(): boolean {
  return buildSettings.updaterEndpoint !== "" && buildSettings.updaterPubkey !== "";
}
