// Every store the interface writes (local storage, the native display store, the request log)
// reports here whether its last write reached the disk. The user is told once, when the first
// store starts failing, that changes cannot be stored; the work stays in memory meanwhile. The
// notice goes when every failing store has written again, and a later failure tells anew.
import { toast } from "../kit/toast";
import type { Unlisten } from "../shell/bridge";
import { onStorageOutcome } from "../shell/plugins";

export const STORAGE_FAILED_TITLE = "Changes cannot be stored";
export const STORAGE_FAILED_TEXT =
  "The disk is full or cannot be written. Your work stays open in this window and is stored again once there is space.";

export type StorageName = "localStorage" | "displayStore" | "requestLog";

export interface NoticeView {
  show: () => void;
  hide: () => void;
}

export interface StorageNotice {
  failed: (store: StorageName, reason?: unknown) => void;
  stored: (store: StorageName) => void;
}

export function createStorageNotice(view: NoticeView): StorageNotice {
  const failing = new Set<StorageName>();
  return {
    failed(store, reason) {
      if (!failing.has(store)) console.warn(`[Storage] ${store} cannot be written:`, reason);
      const first = failing.size === 0;
      failing.add(store);
      if (first) view.show();
    },
    stored(store) {
      if (!failing.delete(store)) return;
      if (failing.size === 0) view.hide();
    },
  };
}

const NOTICE_ID = "storage-failed";

/** The one notice of the interface, as a toast that stays until storing works again. */
export const storageNotice = createStorageNotice({
  show: () =>
    toast.error(STORAGE_FAILED_TITLE, {
      id: NOTICE_ID,
      description: STORAGE_FAILED_TEXT,
      duration: Number.POSITIVE_INFINITY,
      closeButton: true,
    }),
  hide: () => toast.dismiss(NOTICE_ID),
});

/** The shell's word on the request log joins the notice (nothing outside the shell). */
export function watchShellStorage(notice: StorageNotice = storageNotice): Promise<Unlisten> {
  return onStorageOutcome((event) =>
    event.stored ? notice.stored("requestLog") : notice.failed("requestLog", event.error),
  );
}
