// The stored forms of key-value rows (query parameters, headers, form fields): a JSON text
// of {key, value, type?, disabled, order, status, description?} rows, as the interface writes them.

export interface PlainRow {
  key: string;
  value: string;
  disabled: boolean;
  type?: "text" | "file";
  description?: string;
}

export function writeRows(rows: PlainRow[]): string {
  return JSON.stringify(
    rows.map((r, i) => ({
      key: r.key,
      value: r.value,
      ...(r.type ? { type: r.type } : {}),
      disabled: r.disabled,
      order: i + 1,
      status: r.disabled ? 0 : 1,
      ...(r.description && r.description.trim() ? { description: r.description.trim() } : {}),
    })),
  );
}

// Reads the rows back from any stored shape: a JSON text or a list, of row records or a
// plain name-to-value object. Unreadable input gives no rows.
export function readRows(stored: unknown): PlainRow[] {
  let value = stored;
  if (typeof value === "string") {
    if (value.trim() === "") return [];
    try {
      value = JSON.parse(value);
    } catch {
      return [];
    }
  }
  if (Array.isArray(value)) {
    return value
      .filter((r) => r && typeof r === "object")
      .map((r) => ({
        key: String(r.key ?? r.name ?? ""),
        value: r.value === undefined || r.value === null ? "" : String(r.value),
        disabled: r.disabled === true || r.status === 0 || r.enabled === false,
        ...(r.type === "file" ? { type: "file" as const } : r.type === "text" ? { type: "text" as const } : {}),
        ...(typeof r.description === "string" ? { description: r.description } : {}),
      }));
  }
  if (value && typeof value === "object") {
    return Object.entries(value as Record<string, unknown>).map(([key, v]) => ({
      key,
      value: v === null ? "" : String(v),
      disabled: false,
    }));
  }
  return [];
}

// The stored auth: a compact JSON text of its credentials (a value is read too).
export function readAuth(stored: unknown): Record<string, string> {
  let value = stored;
  if (typeof value === "string") {
    try {
      value = JSON.parse(value);
    } catch {
      return {};
    }
  }
  if (!value || typeof value !== "object" || Array.isArray(value)) return {};
  return Object.fromEntries(
    Object.entries(value as Record<string, unknown>).map(([k, v]) => [
      k,
      v === null || v === undefined ? "" : String(v),
    ]),
  );
}
