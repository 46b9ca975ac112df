// Moving and reordering tree items by dragging with the pointer (dnd-kit's pointer sensor, which
// starts a drag only after 6 px; the library itself loads on the first press, see treeDragLoader). The drop target is the nearest row under the pointer that
// carries a drop key, so rows scrolled in while dragging take part too. The pointer is read from
// the pointer events themselves: dnd-kit's delta adds the scroll of the tree (and the move of the
// dragged row with it), so in a scrolled tree it points rows below the hand. The dragged item is
// kept here from the start: once its row scrolls out of the virtualised list, dnd-kit no longer
// knows its data.
import type { DragStartEvent } from "@dnd-kit/core";
import { useCallback, useEffect, useRef, useState } from "react";
import { moveIdInOrder, type WorkspaceTree } from "../service";
import {
  TREE_DROP_ATTRIBUTE,
  canDropOn,
  findFolderInTree,
  isReorderDrop,
  parseTreeDropKey,
  treeDropKey,
  type DragItem,
  type DropTarget,
  type TreeDropKey,
} from "../tree";

export const DRAG_START_DISTANCE_PX = 6;
export const DND_BODY_CLASS = "pm-tree-dnd-active";

export interface TreeDragOptions {
  workspace: WorkspaceTree | null;
  canReorder: boolean;
  onMoveTreeItem: (dragged: DragItem, target: DropTarget) => void;
  onReorderRequests: (folderId: number, ids: number[]) => void;
}

type Point = { x: number; y: number };

function startPoint(event: DragStartEvent): Point | null {
  const start = event.activatorEvent;
  return start instanceof MouseEvent ? { x: start.clientX, y: start.clientY } : null;
}

function targetAt(point: Point | null): DropTarget | null {
  if (!point) return null;
  const row = document.elementFromPoint(point.x, point.y)?.closest(`[${TREE_DROP_ATTRIBUTE}]`);
  return parseTreeDropKey(row?.getAttribute(TREE_DROP_ATTRIBUTE));
}

export function useTreeDrag({ workspace, canReorder, onMoveTreeItem, onReorderRequests }: TreeDragOptions) {
  const [dragged, setDragged] = useState<DragItem | null>(null);
  const [overKey, setOverKey] = useState<TreeDropKey | null>(null);
  const latest = useRef({ workspace, canReorder, onMoveTreeItem, onReorderRequests });
  const pointer = useRef<Point | null>(null);
  const draggedItem = useRef<DragItem | null>(null);
  const stopWatching = useRef<(() => void) | null>(null);
  latest.current = { workspace, canReorder, onMoveTreeItem, onReorderRequests };

  const allowed = useCallback((item: DragItem, target: DropTarget) => {
    const tree = latest.current.workspace;
    return !!tree && (isReorderDrop(item, target) || canDropOn(tree, item, target));
  }, []);

  const finish = useCallback(() => {
    stopWatching.current?.();
    stopWatching.current = null;
    pointer.current = null;
    draggedItem.current = null;
    setDragged(null);
    setOverKey(null);
    document.body.classList.remove(DND_BODY_CLASS);
  }, []);
  useEffect(() => finish, [finish]);

  const onDragStart = useCallback((event: DragStartEvent) => {
    const item = event.active.data.current as DragItem | undefined;
    if (!item) return;
    draggedItem.current = item;
    pointer.current = startPoint(event);
    // Captured on the window, ahead of dnd-kit's own listeners, so a move or release is known
    // before dnd-kit reports it.
    const track = (move: PointerEvent) => {
      pointer.current = { x: move.clientX, y: move.clientY };
    };
    window.addEventListener("pointermove", track, true);
    window.addEventListener("pointerup", track, true);
    stopWatching.current = () => {
      window.removeEventListener("pointermove", track, true);
      window.removeEventListener("pointerup", track, true);
    };
    setDragged(item);
    document.body.classList.add(DND_BODY_CLASS);
  }, []);

  const onDragMove = useCallback(() => {
    const item = draggedItem.current;
    const target = targetAt(pointer.current);
    const key = item && target && allowed(item, target) ? treeDropKey(target) : null;
    setOverKey((old) => (old === key ? old : key));
  }, [allowed]);

  const onDragEnd = useCallback(() => {
    const item = draggedItem.current;
    const target = targetAt(pointer.current);
    finish();
    const { workspace: tree, canReorder: reorderOn } = latest.current;
    if (!item || !target || !tree) return;
    if (isReorderDrop(item, target)) {
      if (!reorderOn || item.kind !== "request" || target.kind !== "request") return;
      const folder = findFolderInTree(tree, item.folderId);
      if (!folder) return;
      const ids = moveIdInOrder(folder.requests, item.requestId, target.requestId);
      if (ids.length >= 2) latest.current.onReorderRequests(item.folderId, ids);
      return;
    }
    if (canDropOn(tree, item, target)) latest.current.onMoveTreeItem(item, target);
  }, [finish]);

  return { dragged, overKey, onDragStart, onDragMove, onDragEnd, onDragCancel: finish };
}

export type TreeDragHandlers = ReturnType<typeof useTreeDrag>;
