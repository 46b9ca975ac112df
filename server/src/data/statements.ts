import type Database from "better-sqlite3";
import type { Db } from "../db/database.ts";

// Prepared statements, made once per database and text.
const cache = new WeakMap<Db, Map<string, Database.Statement>>();

export function sql(db: Db, text: string): Database.Statement {
  let perDb = cache.get(db);
  if (!perDb) {
    perDb = new Map();
    cache.set(db, perDb);
  }
  let statement = perDb.get(text);
  if (!statement) {
    statement = db.prepare(text);
    perDb.set(text, statement);
  }
  return statement;
}

export function insertId(info: Database.RunResult): number {
  return Number(info.lastInsertRowid);
}
