// Leaves no text selected and nothing focused: neither the page's own elements nor any code editor.
import { CODE_EDITOR_SELECTOR } from "../../foundation";

export function clearEditorSelection(): void {
  if (typeof document === "undefined") return;
  document.getSelection()?.removeAllRanges();
  const active = document.activeElement;
  if (active instanceof HTMLElement && active !== document.body) active.blur();
  // A code editor takes its keys through a text area of its own, which may hold focus in a frame
  // the page's active element does not show.
  for (const area of document.querySelectorAll<HTMLElement>(`${CODE_EDITOR_SELECTOR} textarea`)) area.blur();
}
