import { chmodSync, existsSync, mkdirSync } from "node:fs";
import { DATA_DIR_MODE, DATA_FILE_MODE } from "../limits.ts";

// The data folder holds every workspace: it is made, or narrowed if it exists, to the member alone.
export function privateDataDir(dir: string): void {
  mkdirSync(dir, { recursive: true, mode: DATA_DIR_MODE });
  chmodSync(dir, DATA_DIR_MODE);
}

// The database and its write-ahead files, whatever modes they had (SQLite makes the latter
// with the database's own mode, so once narrowed they stay so).
export function privateDatabaseFiles(file: string): void {
  if (file === ":memory:") return;
  for (const path of [file, `${file}-wal`, `${file}-shm`]) if (existsSync(path)) chmodSync(path, DATA_FILE_MODE);
}
