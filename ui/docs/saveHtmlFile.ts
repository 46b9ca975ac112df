// Saving the generated page: the save dialog in the desktop shell, a download elsewhere.
import { saveTextFile, type SaveResult } from "../foundation";

export function saveHtmlFile(fileName: string, html: string): Promise<SaveResult> {
  return saveTextFile(fileName, html, { mimeType: "text/html", extension: "html", filterName: "HTML" });
}
