// Where a collection's text comes from: a file the page was given (picker or a drop on the
// area), the shell's open dialog, or a path dropped onto the window in the shell.
import { dialogPlugin, fsPlugin } from "../foundation";
import { droppedFileName, isJsonFileName } from "./collectionAuth";

export interface LoadedCollection {
  name: string;
  text: string;
  /** In bytes; unknown for drops onto the window. */
  size?: number;
}

export const WRONG_FILE_MESSAGE = "Please choose a .json file.";
export const WRONG_DROP_MESSAGE = "Please drop a .json file.";
export const UNREADABLE_DROP_MESSAGE = "Could not read the dropped file.";

/** The path chosen in the shell's open dialog, or null when it was dismissed. */
export async function pickCollectionPath(): Promise<string | null> {
  const [path] = await dialogPlugin.open({ filters: [{ name: "JSON", extensions: ["json"] }] });
  return path ?? null;
}

/** A chosen file in the shell: its name, its text and its size in bytes. */
export async function readChosenPath(path: string): Promise<LoadedCollection> {
  const text = await fsPlugin.readTextFile(path);
  return { name: droppedFileName(path), text, size: new TextEncoder().encode(text).length };
}

/** The first .json path of a drop, or null. */
export const firstJsonPath = (paths: readonly string[]) => paths.find((path) => isJsonFileName(path)) ?? null;

export async function readDroppedCollection(path: string): Promise<LoadedCollection> {
  return { name: droppedFileName(path), text: await fsPlugin.readTextFile(path) };
}
