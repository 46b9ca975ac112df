import Database from "better-sqlite3";
import { migrations } from "./migrations.ts";

export type Db = Database.Database;

// Opens the service's database (a file in WAL mode, or ":memory:") and brings its schema up
// to date inside one transaction per step.
export function openDatabase(file: string): Db {
  const db = new Database(file);
  if (file !== ":memory:") db.pragma("journal_mode = WAL");
  db.pragma("synchronous = NORMAL");
  db.pragma("busy_timeout = 5000");
  migrate(db);
  db.pragma("foreign_keys = ON");
  return db;
}

// Foreign keys are off while steps run (a rebuilt table must not cascade into its dependants)
// and checked before each step commits.
function migrate(db: Db): void {
  db.pragma("foreign_keys = OFF");
  const current = db.pragma("user_version", { simple: true }) as number;
  for (let step = current; step < migrations.length; step++) {
    db.transaction(() => {
      const migration = migrations[step];
      if (typeof migration === "string") db.exec(migration);
      else migration(db);
      const broken = db.pragma("foreign_key_check") as unknown[];
      if (broken.length > 0) throw new Error(`Schema step ${step + 1} leaves ${broken.length} broken references`);
      db.pragma(`user_version = ${step + 1}`);
    })();
  }
}

export function nowIso(): string {
  return new Date().toISOString();
}
