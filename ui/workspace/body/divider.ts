// What the split's and the resizable panel's dividers share: the look (a line across the split,
// vertical between panes side by side, horizontal between panes one above the other) and the
// document's state while one is dragged.
export type SplitDirection = "vertical" | "horizontal";

export const dividerClass = (direction: SplitDirection): string =>
  `pm-split-divider ${direction === "horizontal" ? "pm-split-divider--vertical" : "pm-split-divider--horizontal"} outline-none focus-visible:bg-pm-orange`;

/** The separator's own orientation: across the split. */
export const dividerOrientation = (direction: SplitDirection): "vertical" | "horizontal" =>
  direction === "horizontal" ? "vertical" : "horizontal";

/** For the length of a drag, the resize cursor everywhere and no text selection; answers the undo. */
export function holdDocumentForDrag(direction: SplitDirection): () => void {
  const style = document.body.style;
  const before = { cursor: style.cursor, userSelect: style.userSelect };
  style.cursor = direction === "horizontal" ? "col-resize" : "row-resize";
  style.userSelect = "none";
  return () => {
    style.cursor = before.cursor;
    style.userSelect = before.userSelect;
  };
}

/**
 * Holds the document from a pointer down until that pointer is released or cancelled, whoever
 * else handles the pointer; answers the function that ends the hold early.
 */
export function holdUntilPointerUp(direction: SplitDirection, onEnd?: () => void): () => void {
  const undo = holdDocumentForDrag(direction);
  const end = () => {
    window.removeEventListener("pointerup", end, true);
    window.removeEventListener("pointercancel", end, true);
    undo();
    onEnd?.();
  };
  window.addEventListener("pointerup", end, true);
  window.addEventListener("pointercancel", end, true);
  return end;
}
