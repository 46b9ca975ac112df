/** The live accent colour (`--pm-orange` on the root element), or the fallback when unset. */
export function currentAccentColor(fallback = "#ff6c37"): string {
  if (typeof document === "undefined" || typeof getComputedStyle !== "function") return fallback;
  const value = getComputedStyle(document.documentElement).getPropertyValue("--pm-orange").trim();
  return value || fallback;
}

/**
 * Whether the shell's signed self-update is offered. Off until the shell's updater plugin
 * exists: the update button then says that self-update is not supported here.
 */
export function selfUpdateSupported(): boolean {
  return false;
}
