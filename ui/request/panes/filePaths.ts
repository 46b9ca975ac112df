// Local paths of multipart file fields. The service keeps only file names, so the paths chosen
// in this run are remembered in memory by saved request and field key, and carried over when a
// draft is rebuilt from the service. Nothing here is written to disk or sent.
import type { KeyValueRow } from "../model/draft";

const memory = new Map<string, string>();

/** The process-wide memory of chosen paths, by "<request id>::<trimmed field key>". */
export const FilePathMemory = {
  get: (requestId: number, key: string): string | undefined => memory.get(memoryKey(requestId, key)),
  set: (requestId: number, key: string, path: string): void => void memory.set(memoryKey(requestId, key), path),
  /** For tests: forgets everything. */
  clear: (): void => memory.clear(),
};

const memoryKey = (requestId: number, key: string) => `${requestId}::${key.trim()}`;

/** The last segment of the path (slashes or backslashes), else the path, else "file". */
export function fileBaseName(path: string): string {
  const last = path.split(/[\\/]/).pop() ?? "";
  return last || path || "file";
}

const isFileField = (field: KeyValueRow) => field.fieldType === "file";

export function rememberFilePath(requestId: number | undefined, field: KeyValueRow, path: string): void {
  const key = field.key.trim();
  const trimmed = path.trim();
  if (requestId === undefined || !key || !trimmed) return;
  FilePathMemory.set(requestId, key, trimmed);
}

export function rememberedFilePath(requestId: number | undefined, field: KeyValueRow): string | undefined {
  const own = (field.filePath ?? "").trim();
  if (own) return own;
  if (!isFileField(field) || requestId === undefined || !field.key.trim()) return undefined;
  return FilePathMemory.get(requestId, field.key);
}

const withPath = (field: KeyValueRow, path: string): KeyValueRow => ({
  ...field,
  filePath: path,
  value: field.value.trim() || fileBaseName(path),
});

/** Every file field that has a path, own or remembered, carries it (and a name as its value). */
export function attachRememberedPaths(requestId: number | undefined, fields: KeyValueRow[]): KeyValueRow[] {
  return fields.map((field) => {
    if (!isFileField(field)) return field;
    const path = rememberedFilePath(requestId, field);
    return path ? withPath(field, path) : field;
  });
}

/** The earlier draft's file paths given to the new draft's pathless file fields of the same key. */
export function carryFilePaths(previous: KeyValueRow[], next: KeyValueRow[]): KeyValueRow[] {
  const paths = new Map<string, string>();
  for (const field of previous) {
    const key = field.key.trim();
    const path = (field.filePath ?? "").trim();
    if (isFileField(field) && key && path && !paths.has(key)) paths.set(key, path);
  }
  return next.map((field) => {
    const path = paths.get(field.key.trim());
    return path && isFileField(field) && !(field.filePath ?? "").trim() ? withPath(field, path) : field;
  });
}

/** Why the send must stop: the first enabled, named file field without a local path. */
export function missingFileError(fields: KeyValueRow[]): string | undefined {
  const field = fields.find((f) => f.enabled && isFileField(f) && f.key.trim() && !(f.filePath ?? "").trim());
  if (!field) return undefined;
  const name = field.value.trim() || field.key.trim() || "file";
  return `Cannot send file "${name}": click Browse and select the file on your computer (only the file name is stored on the server).`;
}
