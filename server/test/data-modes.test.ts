import { chmodSync, mkdirSync, mkdtempSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import { openDatabase } from "../src/db/database.ts";
import { startService } from "../src/service.ts";

const root = mkdtempSync(join(tmpdir(), "quvo-modes-test-"));
afterAll(() => rmSync(root, { recursive: true, force: true }));
const mode = (path: string) => statSync(path).mode & 0o777;
const FILES = ["quvo.sqlite3", "quvo.sqlite3-wal", "quvo.sqlite3-shm"];

// What was there before the service started: the folder's mode (or no folder), and the
// database files' mode (or no files).
type Before = { folder: number | null; files: number | null };

function prepare(dir: string, before: Before): void {
  if (before.folder === null) return;
  mkdirSync(dir);
  chmodSync(dir, before.folder);
  if (before.files === null) return;
  openDatabase(join(dir, FILES[0])).close();
  // Left behind as an earlier run that stopped without closing would leave them.
  for (const name of FILES.slice(1)) writeFileSync(join(dir, name), "");
  for (const name of FILES) chmodSync(join(dir, name), before.files);
}

describe("the data folder and the database files", () => {
  it.each<[string, Before]>([
    ["a new folder", { folder: null, files: null }],
    ["an open folder with readable files", { folder: 0o755, files: 0o644 }],
    ["a folder and files anyone may write", { folder: 0o777, files: 0o666 }],
    ["an open folder with no database yet", { folder: 0o755, files: null }],
    ["a private folder with readable files", { folder: 0o700, files: 0o644 }],
  ])("are the member's alone after a start in %s", async (_case, before) => {
    const dataDir = join(root, `data-${Math.random().toString(36).slice(2)}`);
    prepare(dataDir, before);
    const service = await startService({
      dataDir,
      tlsDir: process.env.QUVO_TEST_TLS_DIR,
      port: 0,
      seed: false,
      appSecret: "test-secret",
    });
    try {
      expect(mode(dataDir)).toBe(0o700);
      expect(Object.fromEntries(FILES.map((name) => [name, mode(join(dataDir, name))]))).toEqual(
        Object.fromEntries(FILES.map((name) => [name, 0o600])),
      );
    } finally {
      await service.close();
    }
  });
});
