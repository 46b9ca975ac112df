// A new request order of a folder is shown at once and saved after a 300 ms pause; a burst of
// changes becomes one call with the last order, and a failed call restores the order from
// before the burst. While a folder's order waits or is being saved, reorders announced on the
// channel for it are ignored.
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
  const pending = new Map<number, PendingOrder>();
  const marked = new Set<number>();
  const saving = new Set<number>();

  const unmark = (folderId: number) => {
    marked.delete(folderId);
    saving.delete(folderId);
    onSavingChange?.();
  };

  async function saveFolder(folderId: number): Promise<void> {
    const entry = pending.get(folderId);
    if (!entry || workspaceId === null) return;
    clearTimeout(entry.timer);
    pending.delete(folderId);
    try {
      await save(folderId, entry.order);
    } catch (error) {
      WorkspaceCache.reorderFolderRequests(cache, workspaceId, folderId, entry.snapshot);
      onSaveFailed(error);
    } finally {
      unmark(folderId);
    }
  }

  return {
    reorderRequests(folder, ids) {
      const folderId = toNumericId(folder);
      const order = readIds(ids);
      if (workspaceId === null || folderId === undefined || !order) return;
      const earlier = pending.get(folderId);
      let snapshot: number[];
      if (earlier) {
        clearTimeout(earlier.timer);
        snapshot = earlier.snapshot;
      } else {
        const previous = WorkspaceCache.reorderFolderRequests(cache, workspaceId, folderId, order);
        if (!previous) return;
        snapshot = previous;
      }
      marked.add(folderId);
      saving.add(folderId);
      const timer = setTimeout(() => void saveFolder(folderId), REORDER_SAVE_DELAY_MS);
      pending.set(folderId, { timer, snapshot, order });
      if (earlier) WorkspaceCache.reorderFolderRequests(cache, workspaceId, folderId, order);
      onSavingChange?.();
    },
    cancelPending(folder) {
      const folderId = toNumericId(folder);
      const entry = folderId === undefined ? undefined : pending.get(folderId);
      if (!entry || folderId === undefined) return;
      clearTimeout(entry.timer);
      pending.delete(folderId);
      unmark(folderId);
      if (workspaceId !== null) WorkspaceCache.reorderFolderRequests(cache, workspaceId, folderId, entry.snapshot);
    },
    shouldSkipBroadcast(folder) {
      const folderId = toNumericId(folder);
      return folderId !== undefined && marked.has(folderId);
    },
    isSavingFolder(folder) {
      const folderId = toNumericId(folder);
      return folderId !== undefined && saving.has(folderId);
    },
    dispose() {
      for (const entry of pending.values()) clearTimeout(entry.timer);
      pending.clear();
      marked.clear();
      saving.clear();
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
