// Saving a JSON file and showing a saved file in the system's file manager.
import { toast } from "../kit/toast";
import { isDesktopShell } from "../shell/bridge";
import { dialogPlugin, fsPlugin, openerPlugin, pathPlugin } from "../shell/plugins";

export type SaveResult = { status: "saved"; path: string } | { status: "cancelled" };

/** The name the save dialog proposes: ".json" appended when missing. */
export function jsonDefaultPath(fileName: string): string {
  return fileName.endsWith(".json") ? fileName : `${fileName}.json`;
}

function browserDownload(fileName: string, text: string): void {
  const url = URL.createObjectURL(new Blob([text], { type: "application/json" }));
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
}

/**
 * Saves a value as JSON indented by two spaces. In the shell through the save dialog and the
 * file-system plugin; in a browser as a download under fileName. Fails only when the dialog or
 * the write fails.
 */
export async function saveJsonFile(fileName: string, value: unknown): Promise<SaveResult> {
  const text = JSON.stringify(value, null, 2) ?? "null";
  if (!isDesktopShell()) {
    browserDownload(fileName, text);
    return { status: "saved", path: fileName };
  }
  const path = await dialogPlugin.save({
    defaultPath: jsonDefaultPath(fileName),
    filters: [{ name: "JSON", extensions: ["json"] }],
  });
  if (!path) return { status: "cancelled" };
  await fsPlugin.writeTextFile(path, text);
  return { status: "saved", path };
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
