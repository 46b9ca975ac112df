// A default file name built from service data (a project's name, say) is offered to the save
// dialog, which reads it as a path: separators and control characters must not survive in it.

// Path separators of any platform, C0 and C1 control characters, DEL.
const UNSAFE = /[/\\\u0000-\u001f\u007f-\u009f]/g;

/** The name without separators or control characters, trimmed; the fallback when nothing is left. */
export function safeFileName(name: string, fallback = "untitled"): string {
  const cleaned = name.replace(UNSAFE, "").trim();
  return cleaned === "" || /^\.+$/.test(cleaned) ? fallback : cleaned;
}
