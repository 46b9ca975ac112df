// The last display state of every tab key, kept across tab switches and, in the desktop shell,
// across restarts through the native display store (elsewhere through local storage).
import { create } from "zustand";
import {
  browserStorage,
  callNative,
  isDesktopShell,
  readKey,
  storageNotice,
  writeKey,
  type KeyValueStorage,
  type ResponseDisplayEntry,
  type ResponseDisplaySnapshot,
} from "../../foundation";
import {
  DISPLAY_KEY_LIMIT,
  emptyEntry,
  isEmptyEntry,
  maskedForDisk,
  memberEntriesOnly,
  mergeLoaded,
  readSnapshot,
  storeForm,
} from "./displayEntry";
import { MEMBER_KEY_PREFIX } from "./responseDisplayKey";
import { markReadBack, rememberWhole } from "./wholeResponse";

export const RESPONSE_CACHE_KEY = "quvo-response-cache";

/** What was stored, as far as it names its member; its responses known as read back. */
function readStored(value: unknown): ResponseDisplaySnapshot {
  const stored = memberEntriesOnly(readSnapshot(value), (key) => key.startsWith(MEMBER_KEY_PREFIX));
  markReadBack(Object.values(stored.entries).map((entry) => entry.response));
  return stored;
}

export interface ResponseDisplayState extends ResponseDisplaySnapshot {
  hydrated: boolean;
  getEntry: (key: string) => ResponseDisplayEntry | undefined;
  setEntry: (key: string, patch: Partial<ResponseDisplayEntry>) => void;
  touchEntry: (key: string) => void;
  hydrateFromBackend: () => Promise<void>;
}

export interface ResponseDisplayOptions {
  /** Where the browser copy lives outside the shell. */
  storage?: KeyValueStorage;
}

function readBrowserCopy(storage: KeyValueStorage | undefined): ResponseDisplaySnapshot {
  const text = readKey(storage, RESPONSE_CACHE_KEY);
  if (text === null) return { order: [], entries: {} };
  try {
    const stored: unknown = JSON.parse(text);
    const state = typeof stored === "object" && stored !== null ? (stored as { state?: unknown }).state : undefined;
    if (typeof state !== "object" || state === null) throw new Error("no stored state");
    return readStored(state);
  } catch (error) {
    console.warn("[ResponseDisplay] Failed to rehydrate:", error);
    return { order: [], entries: {} };
  }
}

export function createResponseDisplay(options: ResponseDisplayOptions = {}) {
  const native = isDesktopShell();
  const storage = native ? undefined : (options.storage ?? browserStorage());
  // Failed-request-only entries: not stored, kept so that the outcome is written with them.
  const pendingRequests = new Map<string, ResponseDisplayEntry>();
  // Keys changed before the native store answered: memory is newer for them.
  const changedBeforeLoad = new Set<string>();
  let loading: Promise<void> | null = null;

  const initial = native ? { order: [], entries: {} } : readBrowserCopy(storage);

  const store = create<ResponseDisplayState>()((set, get) => {
    // Keys whose last change the native store refused (a full disk): memory keeps the change,
    // the user hears once that changes cannot be stored, and the first write that is stored
    // again brings these keys to the disk as memory holds them now.
    const unstored = new Set<string>();
    const sendNative = (key: string, what: "save" | "clear" | "touch", sent: Promise<unknown>) => {
      sent.then(
        () => {
          unstored.delete(key);
          storageNotice.stored("displayStore");
          storeUnstored();
        },
        (error: unknown) => {
          console.warn(`[ResponseDisplay] Failed to ${what}:`, error);
          unstored.add(key);
          storageNotice.failed("displayStore", error);
        },
      );
    };
    const saveNative = (key: string, entry: ResponseDisplayEntry) =>
      sendNative(key, "save", callNative("set_response_display_cmd", { key, entry: maskedForDisk(entry) }));
    const clearNative = (key: string) => sendNative(key, "clear", callNative("clear_response_display_cmd", { key }));
    const storeUnstored = () => {
      const keys = [...unstored];
      unstored.clear();
      for (const key of keys) {
        const entry = get().entries[key];
        if (entry) saveNative(key, entry);
        else clearNative(key);
      }
    };
    const saveBrowserCopy = () => {
      if (native) return;
      const { order, entries } = get();
      const kept = Object.fromEntries(Object.entries(entries).map(([key, entry]) => [key, maskedForDisk(entry)]));
      writeKey(storage, RESPONSE_CACHE_KEY, JSON.stringify({ state: { order, entries: kept }, version: 0 }));
    };
    const noteChange = (key: string) => {
      if (native && !get().hydrated) changedBeforeLoad.add(key);
    };
    const remove = (key: string) => {
      const { order, entries } = get();
      if (!Object.hasOwn(entries, key)) return false;
      const rest = { ...entries };
      delete rest[key];
      set({ order: order.filter((k) => k !== key), entries: rest });
      return true;
    };

    return {
      ...initial,
      hydrated: !native,
      getEntry: (key) => get().entries[key],
      setEntry: (key, patch) => {
        noteChange(key);
        const current = get().entries[key] ?? pendingRequests.get(key) ?? emptyEntry();
        const merged = storeForm({ ...current, ...patch });
        if (patch.response && merged.response) rememberWhole(merged.response, patch.response);
        if (isEmptyEntry(merged)) {
          if (merged.failedRequest) pendingRequests.set(key, merged);
          else pendingRequests.delete(key);
          remove(key);
          saveBrowserCopy();
          if (native) clearNative(key);
          return;
        }
        pendingRequests.delete(key);
        const { order, entries } = get();
        const nextOrder = [...order.filter((k) => k !== key), key];
        const nextEntries = { ...entries, [key]: merged };
        while (nextOrder.length > DISPLAY_KEY_LIMIT) delete nextEntries[nextOrder.shift() as string];
        set({ order: nextOrder, entries: nextEntries });
        saveBrowserCopy();
        if (native) saveNative(key, merged);
      },
      touchEntry: (key) => {
        const { order, entries } = get();
        if (!Object.hasOwn(entries, key)) return;
        noteChange(key);
        set({ order: [...order.filter((k) => k !== key), key] });
        saveBrowserCopy();
        if (native) sendNative(key, "touch", callNative("touch_response_display_cmd", { key }));
      },
      hydrateFromBackend: () => {
        if (!native) {
          set({ hydrated: true });
          return Promise.resolve();
        }
        loading ??= callNative("load_response_display_store_cmd").then(
          (answer) => {
            const { order, entries } = get();
            set({ ...mergeLoaded(readStored(answer), { order, entries }, changedBeforeLoad), hydrated: true });
            changedBeforeLoad.clear();
          },
          (error: unknown) => {
            console.warn("[ResponseDisplay] Loading from the native store failed:", error);
            set({ hydrated: true });
            changedBeforeLoad.clear();
          },
        );
        return loading;
      },
    };
  });
  const hydrating = store.getState().hydrateFromBackend();
  return Object.assign(store, { loading: () => hydrating });
}

/** Created, and in the shell loading, as the script loads. */
export const ResponseDisplay = createResponseDisplay();
