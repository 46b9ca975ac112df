// A file name built from outside data (a project's or request's name) that a save dialog may
// propose: no path separators and no control characters, so it names one file in the folder
// the user picks and nothing else.

// Separators of every platform, C0 and C1 controls and DEL.
const UNSAFE = /[/\\\u0000-\u001f\u007f-\u009f]/g;

export function safeFileName(name: string, fallback = "untitled"): string {
  const cleaned = name.replace(UNSAFE, "");
  return cleaned === "" || /^\.+$/.test(cleaned) ? fallback : cleaned;
}
