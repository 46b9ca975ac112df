// The floating surface of a variable input: fixed above everything, placed against the input
// (below it, or above when the window has no room below), placed again on every scroll and
// resize, faded in one frame after it is created and faded out before it is removed.
import { useEffect, useLayoutEffect, useRef, useState, type ReactNode, type Ref } from "react";
import { createPortal } from "react-dom";

export const POPUP_MIN_WIDTH = 280;
const EDGE = 8;
const GAP = 4;
const FADE_MS = 180;

export interface PopupPlacement {
  left: number;
  top: number;
  width: number;
}

export function placePopup(
  anchor: Pick<DOMRect, "left" | "top" | "bottom" | "width">,
  viewport: { width: number; height: number },
): PopupPlacement {
  const width = Math.max(anchor.width, POPUP_MIN_WIDTH);
  const left = Math.max(EDGE, Math.min(anchor.left, viewport.width - width - EDGE));
  const roomBelow = viewport.height - anchor.bottom;
  const top =
    roomBelow < POPUP_MIN_WIDTH && anchor.top > POPUP_MIN_WIDTH + 16
      ? anchor.top - (POPUP_MIN_WIDTH + GAP)
      : anchor.bottom + GAP;
  return { left, top, width };
}

/** Mounted while shown and for the fade-out after; reopening during the fade cancels the removal. */
function usePresence(shown: boolean): { mounted: boolean; open: boolean } {
  const [mounted, setMounted] = useState(shown);
  const [open, setOpen] = useState(false);
  useEffect(() => {
    if (shown) {
      setMounted(true);
      const frame = requestAnimationFrame(() => setOpen(true));
      return () => cancelAnimationFrame(frame);
    }
    setOpen(false);
    const removal = setTimeout(() => setMounted(false), FADE_MS);
    return () => clearTimeout(removal);
  }, [shown]);
  return { mounted, open };
}

export interface VariablePopupProps {
  anchor: HTMLElement | null;
  shown: boolean;
  popupRef: Ref<HTMLDivElement>;
  onPointerEnter: () => void;
  onPointerLeave: (to: EventTarget | null) => void;
  children: ReactNode;
}

export function VariablePopup({
  anchor,
  shown,
  popupRef,
  onPointerEnter,
  onPointerLeave,
  children,
}: VariablePopupProps) {
  const { mounted, open } = usePresence(shown);
  const [placement, setPlacement] = useState<PopupPlacement | null>(null);
  // The content stays as it was while the surface fades out.
  const lastChildren = useRef(children);
  if (shown) lastChildren.current = children;

  useLayoutEffect(() => {
    if (!mounted || !anchor) return;
    const place = () =>
      setPlacement(
        placePopup(anchor.getBoundingClientRect(), { width: window.innerWidth, height: window.innerHeight }),
      );
    place();
    window.addEventListener("scroll", place, true);
    window.addEventListener("resize", place);
    return () => {
      window.removeEventListener("scroll", place, true);
      window.removeEventListener("resize", place);
    };
  }, [mounted, anchor]);

  if (!mounted || !placement) return null;
  const state = shown && open ? " pm-env-dropdown--open" : shown ? "" : " pm-env-dropdown--out";
  return createPortal(
    <div
      ref={popupRef}
      className={
        "pm-env-dropdown fixed overflow-hidden rounded-lg border border-pm-border bg-pm-panel text-xs text-pm-text shadow-xl" +
        state
      }
      style={{ left: placement.left, top: placement.top, width: placement.width, zIndex: 9999 }}
      data-env-popup=""
      onContextMenu={(e) => {
        e.preventDefault();
        e.stopPropagation();
      }}
      onMouseEnter={onPointerEnter}
      onMouseLeave={(e) => onPointerLeave(e.relatedTarget)}
    >
      {shown ? children : lastChildren.current}
    </div>,
    document.body,
  );
}
