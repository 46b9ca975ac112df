// Local storage that never throws: a web view may refuse it, and every reader falls back to
// its default instead.
import { storageNotice } from "../storage/storageNotice";

export type KeyValueStorage = Pick<Storage, "getItem" | "setItem" | "removeItem">;

/** window.localStorage, or undefined where it cannot be reached at all. */
export function browserStorage(): KeyValueStorage | undefined {
  try {
    return typeof window === "undefined" ? undefined : window.localStorage;
  } catch {
    return undefined;
  }
}

export function readKey(storage: KeyValueStorage | undefined, key: string): string | null {
  try {
    return storage?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

/** Returns false when the write failed; a refusal (a full disk or quota) is told to the user. */
export function writeKey(storage: KeyValueStorage | undefined, key: string, value: string): boolean {
  if (!storage) return false;
  try {
    storage.setItem(key, value);
  } catch (error) {
    storageNotice.failed("localStorage", error);
    return false;
  }
  storageNotice.stored("localStorage");
  return true;
}

export function removeKey(storage: KeyValueStorage | undefined, key: string): void {
  try {
    storage?.removeItem(key);
  } catch {
    // nothing to do: the key simply stays
  }
}
