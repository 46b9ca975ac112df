// When Ctrl+C and Ctrl+V belong to the tree. Text the user selected anywhere on the page (a
// response's headers, say) is theirs to copy, and a field's text is the field's: the tree's copy
// and paste act only without either.
import { isEditableOrInDialog } from "../foundation";

export function pageHoldsTextSelection(doc: Document = document): boolean {
  const selection = doc.getSelection();
  return !!selection && !selection.isCollapsed && selection.toString() !== "";
}

export function treeTakesClipboardKey(event: KeyboardEvent): boolean {
  return !isEditableOrInDialog(event.target) && !pageHoldsTextSelection();
}
