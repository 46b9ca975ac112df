// The tree's parts that need the drag library (dnd-kit), loaded on the first press of a handle.
import { DndContext, PointerSensor, useDraggable, useSensor, useSensors } from "@dnd-kit/core";
import { useEffect, useRef, type PointerEvent as ReactPointerEvent, type ReactNode } from "react";
import type { DragItem } from "../tree";
import { DragGrip } from "./DragGrip";
import { takeHeldPress } from "./heldPress";
import { DRAG_START_DISTANCE_PX, type TreeDragHandlers } from "./useTreeDrag";

export function TreeDragContext({ handlers, children }: { handlers: TreeDragHandlers; children: ReactNode }) {
  const sensors = useSensors(useSensor(PointerSensor, { activationConstraint: { distance: DRAG_START_DISTANCE_PX } }));
  return (
    <DndContext
      sensors={sensors}
      onDragStart={handlers.onDragStart}
      onDragMove={handlers.onDragMove}
      onDragEnd={handlers.onDragEnd}
      onDragCancel={handlers.onDragCancel}
    >
      {children}
    </DndContext>
  );
}

export function DraggableGrip({ id, item, title }: { id: string; item: DragItem; title: string }) {
  const { attributes, listeners, setNodeRef } = useDraggable({ id, data: item });
  const node = useRef<HTMLSpanElement | null>(null);
  const pressDown = listeners?.onPointerDown as ((event: ReactPointerEvent) => void) | undefined;
  useEffect(() => {
    // The press that loaded the library: the pointer is still down on this handle.
    const press = takeHeldPress(id);
    if (!press) return;
    node.current?.focus();
    pressDown?.({ nativeEvent: press } as ReactPointerEvent);
    // Only the press held when this handle first mounts.
  }, []);
  return (
    <DragGrip
      ref={(element) => {
        setNodeRef(element);
        node.current = element;
      }}
      {...attributes}
      {...listeners}
      title={title}
    />
  );
}
