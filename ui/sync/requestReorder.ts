// A new request order of a folder is shown at once and saved after a 300 ms pause; a burst of
// changes becomes one call with the last order, and a failed call restores the order from
// before the burst. While a folder's order waits or is being saved, reorders announced on the
// channel for it are ignored. A reorder made while the last order is still saving is saved
// after it, and the newest order wins.
import { useQueryClient, type QueryClient } from "@tanstack/react-query";
import { useCallback, useEffect, useMemo, useState } from "react";
import { toast } from "../foundation";
import { apiErrorText, saveRequestOrder } from "../service";
import { toNumericId } from "./readers";
import { registerReorderCoordinator, type ReorderCoordinator } from "./syncListeners";
import * as WorkspaceCache from "./workspaceCache";

export const REORDER_SAVE_DELAY_MS = 300;

export interface RequestReorderOptions {
  cache: QueryClient;
  workspaceId: number | null;
  save(folderId: number, order: number[]): Promise<unknown>;
  onSaveFailed(error: unknown): void;
  /** The folders shown as saving changed. */
  onSavingChange?(): void;
}

export interface RequestReorder extends ReorderCoordinator {
  reorderRequests(folderId: unknown, ids: readonly unknown[]): void;
  isSavingFolder(folderId: unknown): boolean;
  /** Drops every waiting save without sending or restoring it. */
  dispose(): void;
}

interface PendingOrder {
  timer: ReturnType<typeof setTimeout>;
  snapshot: number[];
  order: number[];
}

// A folder is marked from its first reorder until nothing of it waits or is being saved, so a
// reorder made while the last order is still saving keeps the marks up until the newest save
// ends. Only the newest save may put an order back, and it puts back the last order the service
// is known to hold: an older save's answer never undoes a newer order.
interface FolderSaves {
  waiting?: PendingOrder;
  underway: number;
  newest: number;
  confirmed: number;
  fallback: number[];
}

function readIds(ids: readonly unknown[]): number[] | null {
  const order = ids.map(toNumericId);
  if (order.length < 2 || order.some((id) => id === undefined)) return null;
  return new Set(order).size === order.length ? (order as number[]) : null;
}

export function createRequestReorder({
  cache,
  workspaceId,
  save,
  onSaveFailed,
  onSavingChange,
}: RequestReorderOptions): RequestReorder {
  const folders = new Map<number, FolderSaves>();

  const apply = (folderId: number, order: number[]) =>
    workspaceId === null ? null : WorkspaceCache.reorderFolderRequests(cache, workspaceId, folderId, order);

  const unmarkWhenDone = (folderId: number, saves: FolderSaves) => {
    if (saves.waiting || saves.underway > 0 || folders.get(folderId) !== saves) return;
    folders.delete(folderId);
    onSavingChange?.();
  };

  async function saveFolder(folderId: number): Promise<void> {
    const saves = folders.get(folderId);
    const entry = saves?.waiting;
    if (!saves || !entry || workspaceId === null) return;
    clearTimeout(entry.timer);
    saves.waiting = undefined;
    const seq = ++saves.newest;
    saves.underway++;
    try {
      await save(folderId, entry.order);
      if (seq > saves.confirmed) {
        saves.confirmed = seq;
        saves.fallback = entry.order;
      }
    } catch (error) {
      if (seq === saves.newest && !saves.waiting) apply(folderId, saves.fallback);
      onSaveFailed(error);
    } finally {
      saves.underway--;
      unmarkWhenDone(folderId, saves);
    }
  }

  const marked = (folder: unknown) => {
    const folderId = toNumericId(folder);
    return folderId !== undefined && folders.has(folderId);
  };

  return {
    reorderRequests(folder, ids) {
      const folderId = toNumericId(folder);
      const order = readIds(ids);
      if (workspaceId === null || folderId === undefined || !order) return;
      const saves = folders.get(folderId);
      const earlier = saves?.waiting;
      let snapshot: number[];
      if (earlier) {
        clearTimeout(earlier.timer);
        snapshot = earlier.snapshot;
      } else {
        const previous = apply(folderId, order);
        if (!previous) return;
        snapshot = previous;
      }
      const timer = setTimeout(() => void saveFolder(folderId), REORDER_SAVE_DELAY_MS);
      const waiting = { timer, snapshot, order };
      if (saves) saves.waiting = waiting;
      else folders.set(folderId, { waiting, underway: 0, newest: 0, confirmed: 0, fallback: snapshot });
      if (earlier) apply(folderId, order);
      onSavingChange?.();
    },
    cancelPending(folder) {
      const folderId = toNumericId(folder);
      const saves = folderId === undefined ? undefined : folders.get(folderId);
      const entry = saves?.waiting;
      if (!saves || !entry || folderId === undefined) return;
      clearTimeout(entry.timer);
      saves.waiting = undefined;
      // Back to the order being saved, or, with nothing under way, to the one the service holds.
      apply(folderId, saves.underway > 0 ? entry.snapshot : saves.fallback);
      unmarkWhenDone(folderId, saves);
    },
    shouldSkipBroadcast: marked,
    isSavingFolder: marked,
    dispose() {
      for (const saves of folders.values()) if (saves.waiting) clearTimeout(saves.waiting.timer);
      folders.clear();
    },
  };
}

export function useRequestReorder(workspaceId: number | null | undefined) {
  const cache = useQueryClient();
  const [, setSavingVersion] = useState(0);
  const id = workspaceId ?? null;
  const reorder = useMemo(
    () =>
      createRequestReorder({
        cache,
        workspaceId: id,
        save: (folderId, order) => saveRequestOrder(folderId, order),
        onSaveFailed: (error) => void toast.error(apiErrorText(error)),
        onSavingChange: () => setSavingVersion((n) => n + 1),
      }),
    [cache, id],
  );
  useEffect(() => {
    registerReorderCoordinator(reorder);
    return () => {
      reorder.dispose();
      registerReorderCoordinator(null);
    };
  }, [reorder]);
  return {
    reorderRequests: useCallback(
      (folderId: unknown, ids: readonly unknown[]) => reorder.reorderRequests(folderId, ids),
      [reorder],
    ),
    cancelPending: useCallback((folderId: number) => reorder.cancelPending(folderId), [reorder]),
    isSavingFolder: useCallback((folderId: unknown) => reorder.isSavingFolder(folderId), [reorder]),
  };
}
