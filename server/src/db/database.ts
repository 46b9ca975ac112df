import Database from "better-sqlite3";
import { migrations } from "./migrations.ts";

export type Db = Database.Database;

// Opens the service's database (a file in WAL mode, or ":memory:") and brings its schema up
// to date inside one transaction per step.
export function openDatabase(file: string): Db {
  const db = new Database(file);
  if (file !== ":memory:") db.pragma("journal_mode = WAL");
  db.pragma("foreign_keys = ON");
  db.pragma("synchronous = NORMAL");
  db.pragma("busy_timeout = 5000");
  migrate(db);
  return db;
}

function migrate(db: Db): void {
  const current = db.pragma("user_version", { simple: true }) as number;
  for (let step = current; step < migrations.length; step++) {
    db.transaction(() => {
      db.exec(migrations[step]);
      db.pragma(`user_version = ${step + 1}`);
    })();
  }
}

export function nowIso(): string {
  return new Date().toISOString();
}
