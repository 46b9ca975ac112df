// Opens a web page in the user's browser.
import { isDesktopShell } from "../shell/bridge";
import { shellPlugin, windowPlugin } from "../shell/plugins";

/** How long the window stays unfocusable while the browser comes to the front. */
export const REFOCUS_DELAY_MS = 1500;

/** Completes once the address was handed over; in the shell a failing open fails the call. */
export async function openExternalUrl(url: string): Promise<void> {
  if (!isDesktopShell()) {
    window.open(url, "_blank", "noopener,noreferrer");
    return;
  }
  // Lets the browser take the focus; the capability refuses the setter, which is ignored.
  try {
    await windowPlugin.setFocusable(false);
    setTimeout(() => void windowPlugin.setFocusable(true).catch(() => undefined), REFOCUS_DELAY_MS);
  } catch {
    // the page is opened all the same
  }
  await shellPlugin.open(url);
}
