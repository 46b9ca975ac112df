// A panel with its own persisted size and a divider on one side (the sidebar's, for one).
// Dragging moves the divider with the pointer: with the divider at the end a move along the
// axis grows the panel, at the start it shrinks it, and a horizontal panel in a right-to-left
// document turns the sign once more. Arrow keys move the divider in steps.
import { useCallback, useEffect, useRef, useState, type KeyboardEvent, type PointerEvent, type ReactNode } from "react";
import { usePersistedSize } from "../../tabs";
import { dividerClass, dividerOrientation, holdUntilPointerUp, type SplitDirection } from "./divider";

export interface ResizablePanelProps {
  children: ReactNode;
  className?: string;
  direction?: SplitDirection;
  /** The side the divider lies on. */
  edge?: "start" | "end";
  defaultSize: number;
  minSize: number;
  maxSize: number;
  storageKey: string;
}

const KEY_STEP = 10;

interface Drag {
  origin: number;
  startSize: number;
  sign: 1 | -1;
  stop: () => void;
}

export function resizeSign(edge: "start" | "end", direction: SplitDirection, rtl: boolean): 1 | -1 {
  const base = edge === "start" ? -1 : 1;
  return direction === "horizontal" && rtl ? (-base as 1 | -1) : base;
}

export function ResizablePanel({
  children,
  className,
  direction = "horizontal",
  edge = "end",
  defaultSize,
  minSize,
  maxSize,
  storageKey,
}: ResizablePanelProps) {
  const [size, setSize] = usePersistedSize(storageKey, defaultSize, minSize, maxSize);
  const panel = useRef<HTMLDivElement>(null);
  const drag = useRef<Drag | null>(null);
  const [dragging, setDragging] = useState(false);
  const horizontal = direction === "horizontal";
  const sign = useCallback(
    () => resizeSign(edge, direction, !!panel.current && getComputedStyle(panel.current).direction === "rtl"),
    [edge, direction],
  );

  // A view that goes away mid-drag gives the document its cursor and selection back.
  useEffect(() => () => drag.current?.stop(), []);

  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    if (event.button !== 0 && event.pointerType === "mouse") return;
    event.preventDefault();
    drag.current?.stop();
    const onMove = (move: globalThis.PointerEvent) => {
      const current = drag.current;
      if (!current) return;
      const moved = (horizontal ? move.clientX : move.clientY) - current.origin;
      setSize(current.startSize + current.sign * moved);
    };
    window.addEventListener("pointermove", onMove);
    const stop = holdUntilPointerUp(direction, () => {
      window.removeEventListener("pointermove", onMove);
      drag.current = null;
      setDragging(false);
    });
    drag.current = { origin: horizontal ? event.clientX : event.clientY, startSize: size, sign: sign(), stop };
    setDragging(true);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const forward = horizontal ? "ArrowRight" : "ArrowDown";
    const backward = horizontal ? "ArrowLeft" : "ArrowUp";
    if (event.key !== forward && event.key !== backward) return;
    event.preventDefault();
    setSize(size + sign() * (event.key === forward ? KEY_STEP : -KEY_STEP));
  };

  const divider = (
    <div
      role="separator"
      aria-orientation={dividerOrientation(direction)}
      aria-valuenow={size}
      aria-valuemin={minSize}
      aria-valuemax={maxSize}
      tabIndex={0}
      className={dividerClass(direction)}
      data-dragging={dragging ? "true" : undefined}
      style={{ touchAction: "none" }}
      onPointerDown={onPointerDown}
      onKeyDown={onKeyDown}
    />
  );
  return (
    <div
      ref={panel}
      className={`flex shrink-0 ${horizontal ? "h-full flex-row" : "w-full flex-col"}`}
      data-resizable-panel={storageKey}
    >
      {edge === "start" && divider}
      <div
        className={`min-h-0 min-w-0 shrink-0 overflow-hidden ${className ?? ""}`}
        style={horizontal ? { width: size } : { height: size }}
      >
        {children}
      </div>
      {edge === "end" && divider}
    </div>
  );
}
