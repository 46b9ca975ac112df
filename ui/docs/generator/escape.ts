// Writing outside text into the page: as HTML text or attribute value, and as JSON inside a
// script element.

const HTML_ENTITIES: Record<string, string> = { "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "'": "&#39;" };

/** Safe both as element content and as a quoted attribute value. */
export function escapeHtml(text: string): string {
  return text.replace(/[&<>"']/g, (c) => HTML_ENTITIES[c]!);
}

/**
 * JSON (2-space indentation) that can stand inside a script element: no "<" that could close
 * it or open a comment, and no U+2028/U+2029. The value read back is unchanged.
 */
export function scriptSafeJson(value: unknown): string {
  return (JSON.stringify(value, null, 2) ?? "null").replace(
    /[<\u2028\u2029]/g,
    (c) => `\\u${c.charCodeAt(0).toString(16).padStart(4, "0")}`,
  );
}
