import { encodeStored } from "../records.ts";

// Builds "SET a = ?, b = ?" from the fields a body carries; absent fields stay as they are.
export function setClause(body: Record<string, unknown>, text: readonly string[], json: readonly string[]) {
  const columns: string[] = [];
  const values: unknown[] = [];
  for (const key of text) {
    if (body[key] === undefined) continue;
    columns.push(`${key} = ?`);
    const v = body[key];
    values.push(
      key === "name" && typeof v === "string"
        ? v.trim()
        : key === "method" && typeof v === "string"
          ? v.toUpperCase()
          : v,
    );
  }
  for (const key of json) {
    if (body[key] === undefined) continue;
    columns.push(`${key} = ?`);
    values.push(encodeStored(body[key]));
  }
  return { columns, values };
}
