export const MENU_MARGIN = 8;

/** Moves a menu of the given size so that it stays 8 px inside the window. */
export function clampMenuPosition(
  x: number,
  y: number,
  width: number,
  height: number,
  viewport: { width: number; height: number } = { width: window.innerWidth, height: window.innerHeight },
): { x: number; y: number } {
  let nx = x;
  let ny = y;
  if (nx + width > viewport.width - MENU_MARGIN) nx = Math.max(MENU_MARGIN, viewport.width - width - MENU_MARGIN);
  if (ny + height > viewport.height - MENU_MARGIN) ny = Math.max(MENU_MARGIN, viewport.height - height - MENU_MARGIN);
  return { x: Math.max(MENU_MARGIN, nx), y: Math.max(MENU_MARGIN, ny) };
}
