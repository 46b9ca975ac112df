// Drops the unhandled rejections that are expected: cancellations, and the shell's refusal of
// the window's destroy command that follows every close request the interface let pass.

/** The reason's text: itself, its message, or its text form ("" when absent). */
export function rejectionText(reason: unknown): string {
  if (typeof reason === "string") return reason;
  if (reason instanceof Error) return reason.message;
  if (reason === undefined || reason === null) return "";
  try {
    return String(reason);
  } catch {
    return "";
  }
}

export function isDroppedRejection(reason: unknown): boolean {
  const text = rejectionText(reason);
  if (text === "Canceled" || (reason instanceof Error && reason.name === "Canceled")) return true;
  return text.includes("not allowed by ACL") && (text.includes("window") || text.includes("destroy"));
}

/** Registers the filter on the window. */
export function installRejectionFilter(target: Window = window): void {
  target.addEventListener("unhandledrejection", (event) => {
    if (isDroppedRejection(event.reason)) event.preventDefault();
  });
}
