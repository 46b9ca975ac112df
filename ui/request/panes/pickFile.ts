// Browse: the shell's open dialog for one file.
import { dialogPlugin, isDesktopShell } from "../../foundation";
import { fileBaseName } from "./filePaths";

export interface PickedFile {
  path: string;
  name: string;
}

/** The one file chosen, or nothing (dismissed, several paths, or outside the shell). */
export async function pickFile(): Promise<PickedFile | undefined> {
  if (!isDesktopShell()) return undefined;
  const paths = await dialogPlugin.open({ multiple: false, directory: false });
  if (paths.length !== 1) return undefined;
  const path = paths[0]!;
  return { path, name: fileBaseName(path) };
}
