// Ends the program. The closing flag is set before the first await, so a close request that
// arrives while the exit is under way passes without a question and starts no second exit.
import { isDesktopShell } from "../shell/bridge";
import { processPlugin, windowPlugin } from "../shell/plugins";

let closing = false;

/** True from the start of closeApp until both of its ways out have failed. */
export function isClosing(): boolean {
  return closing;
}

/** Ends the application with exit code 0; never fails. A second call does nothing. */
export async function closeApp(): Promise<void> {
  if (closing) return;
  closing = true;
  if (!isDesktopShell()) {
    try {
      window.close();
    } catch {
      // a browser may refuse; there is nothing else to try
    }
    return;
  }
  try {
    await processPlugin.exit(0);
    return;
  } catch (error) {
    console.warn("[closeApp] process exit failed, trying window.destroy:", error);
  }
  try {
    await windowPlugin.close();
  } catch (error) {
    console.warn("[closeApp] window.close failed:", error);
    closing = false;
  }
}

/** Tests only: forget an earlier closeApp. */
export function resetClosingFlag(): void {
  closing = false;
}
