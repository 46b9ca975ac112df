// Removes the page's text selection and takes focus from the focused element and every code
// editor, so a selection does not linger under a view that replaces the editors.
export function clearEditorSelection(): void {
  window.getSelection()?.removeAllRanges();
  const focused = document.activeElement;
  if (focused instanceof HTMLElement && focused !== document.body) focused.blur();
  document.querySelectorAll<HTMLElement>(".monaco-editor textarea, .monaco-editor .native-edit-context").forEach((element) => element.blur());
}
