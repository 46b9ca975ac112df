// Saving the generated page: the save dialog in the desktop shell, a download elsewhere.
import { downloadTextFile, isDesktopShell, saveTextFileInShell, type SaveResult } from "../foundation";

/** Outside the shell: the page handed to the browser as a download named fileName. */
export function downloadHtmlFile(fileName: string, html: string): SaveResult {
  return downloadTextFile(fileName, html, "text/html");
}

export async function saveHtmlFile(fileName: string, html: string): Promise<SaveResult> {
  if (!isDesktopShell()) return downloadHtmlFile(fileName, html);
  return saveTextFileInShell(fileName, html, { extension: "html", filterName: "HTML" });
}
