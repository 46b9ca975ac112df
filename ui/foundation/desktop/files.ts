// Saving a JSON file and showing a saved file in the system's file manager.
import { toast } from "../kit/toast";
import { isDesktopShell } from "../shell/bridge";
import { dialogPlugin, fsPlugin, openerPlugin, pathPlugin } from "../shell/plugins";

export type SaveResult = { status: "saved"; path: string } | { status: "cancelled" };

/** The name the save dialog proposes: the ending appended when missing. */
function defaultPath(fileName: string, extension: string): string {
  return fileName.endsWith(`.${extension}`) ? fileName : `${fileName}.${extension}`;
}

/** Outside the shell: the text handed to the browser as a download named exactly fileName. */
export function downloadTextFile(fileName: string, text: string, mimeType: string): SaveResult {
  const url = URL.createObjectURL(new Blob([text], { type: mimeType }));
  const link = document.createElement("a");
  link.href = url;
  link.download = fileName;
  link.style.display = "none";
  document.body.appendChild(link);
  try {
    link.click();
  } finally {
    link.remove();
    URL.revokeObjectURL(url);
  }
  return { status: "saved", path: fileName };
}

/** What the save dialog offers for a kind of text file: its ending and the filter's name. */
export interface TextFileKind {
  extension: string;
  filterName: string;
}

/**
 * In the shell: the save dialog (proposing fileName with the kind's ending), then the write
 * through the file-system plugin. Fails only when the dialog or the write fails.
 */
export async function saveTextFileInShell(fileName: string, text: string, kind: TextFileKind): Promise<SaveResult> {
  const path = await dialogPlugin.save({
    defaultPath: defaultPath(fileName, kind.extension),
    filters: [{ name: kind.filterName, extensions: [kind.extension] }],
  });
  if (!path) return { status: "cancelled" };
  await fsPlugin.writeTextFile(path, text);
  return { status: "saved", path };
}

/** Saves a value as JSON indented by two spaces: the save dialog in the shell, a download elsewhere. */
export async function saveJsonFile(fileName: string, value: unknown): Promise<SaveResult> {
  const text = JSON.stringify(value, null, 2) ?? "null";
  if (!isDesktopShell()) return downloadTextFile(fileName, text, "application/json");
  return saveTextFileInShell(fileName, text, { extension: "json", filterName: "JSON" });
}

/** Shows the file selected in its folder, else opens the folder; never fails. */
export async function revealInFolder(path: string): Promise<boolean> {
  if (!path || !isDesktopShell()) return false;
  let first: unknown;
  try {
    await openerPlugin.revealItemInDir(path);
    return true;
  } catch (error) {
    first = error;
  }
  try {
    await openerPlugin.openPath(await pathPlugin.dirname(path));
    return true;
  } catch {
    toast.error(first instanceof Error && first.message ? first.message : "Could not open folder");
    return false;
  }
}
