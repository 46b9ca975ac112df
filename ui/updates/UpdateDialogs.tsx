// Placeholder for the host of both update dialogs; the updates subsystem replaces it. Until
// then there is no dialog.
export function UpdateDialogs() {
  return null;
}
