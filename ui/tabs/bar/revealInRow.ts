// Scrolls a sideways-scrolling row just far enough that one of its items is wholly in view.

/** The row's new scroll offset that shows the item with `margin` pixels to spare, or null when it is in view already. */
export function revealOffset(row: DOMRect, item: DOMRect, scrollLeft: number, margin: number): number | null {
  if (item.left < row.left) return Math.max(0, scrollLeft - (row.left - item.left) - margin);
  if (item.right > row.right) return scrollLeft + (item.right - row.right) + margin;
  return null;
}

export function revealInRow(row: HTMLElement, item: HTMLElement, margin = 8): void {
  // Measured on screen, not by offsetLeft: the items' offset parent lies outside the scrolled row.
  const left = revealOffset(row.getBoundingClientRect(), item.getBoundingClientRect(), row.scrollLeft, margin);
  if (left !== null) row.scrollTo({ left, behavior: "smooth" });
}
