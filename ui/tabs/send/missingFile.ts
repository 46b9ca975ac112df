// A multipart file field that would go out without its file: the service keeps only file
// names, so after a reload the user must pick the file again.
import type { KeyValueRow } from "../../request";

export function missingFileError(fields: KeyValueRow[]): string | null {
  const field = fields.find((f) => f.enabled && f.fieldType === "file" && f.key.trim() !== "" && !(f.filePath ?? "").trim());
  if (!field) return null;
  const name = field.value.trim() || field.key.trim() || "file";
  return `Cannot send file "${name}": click Browse and select the file on your computer (only the file name is stored on the server).`;
}
