import type Database from "better-sqlite3";

// Schema steps, applied in order at start. A step is never edited once shipped: add a new one.
// A step is SQL text or a function; each runs in its own transaction with foreign keys off, so
// that a table can be rebuilt without its dependants noticing.
export type Migration = string | ((db: Database.Database) => void);

export const migrations: readonly Migration[] = [
  `
  CREATE TABLE members (
    id INTEGER PRIMARY KEY,
    mobile TEXT NOT NULL UNIQUE,
    name TEXT,
    email TEXT,
    created_at TEXT NOT NULL
  );
  CREATE TABLE sessions (
    id INTEGER PRIMARY KEY,
    member_id INTEGER NOT NULL REFERENCES members(id) ON DELETE CASCADE,
    token_hash TEXT NOT NULL UNIQUE,
    created_at TEXT NOT NULL,
    revoked_at TEXT
  );
  CREATE TABLE login_codes (
    id INTEGER PRIMARY KEY,
    mobile TEXT NOT NULL,
    code_hash TEXT NOT NULL,
    created_at_ms INTEGER NOT NULL,
    expires_at_ms INTEGER NOT NULL,
    attempts INTEGER NOT NULL DEFAULT 0,
    used INTEGER NOT NULL DEFAULT 0
  );
  CREATE INDEX login_codes_mobile ON login_codes(mobile, created_at_ms);
  CREATE TABLE workspaces (
    id INTEGER PRIMARY KEY,
    owner_id INTEGER NOT NULL REFERENCES members(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    slug TEXT NOT NULL,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
  );
  CREATE TABLE invitations (
    id INTEGER PRIMARY KEY,
    workspace_id INTEGER NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,
    inviter_id INTEGER NOT NULL REFERENCES members(id) ON DELETE CASCADE,
    mobile TEXT NOT NULL,
    status TEXT NOT NULL DEFAULT 'pending',
    created_at TEXT NOT NULL,
    answered_at TEXT
  );
  CREATE INDEX invitations_mobile ON invitations(mobile);
  CREATE INDEX invitations_workspace ON invitations(workspace_id);
  CREATE TABLE projects (
    id INTEGER PRIMARY KEY,
    workspace_id INTEGER NOT NULL REFERENCES workspaces(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    color TEXT NOT NULL DEFAULT '',
    position INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
  );
  CREATE INDEX projects_workspace ON projects(workspace_id);
  CREATE TABLE folders (
    id INTEGER PRIMARY KEY,
    project_id INTEGER NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
    parent_id INTEGER REFERENCES folders(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    position INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
  );
  CREATE INDEX folders_project ON folders(project_id);
  CREATE INDEX folders_parent ON folders(parent_id);
  CREATE TABLE requests (
    id INTEGER PRIMARY KEY,
    folder_id INTEGER NOT NULL REFERENCES folders(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    method TEXT NOT NULL DEFAULT 'GET',
    url TEXT NOT NULL DEFAULT '',
    params TEXT,
    body_type TEXT,
    body TEXT,
    headers TEXT,
    auth_type TEXT,
    auth TEXT,
    auth_send TEXT,
    ord INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
  );
  CREATE INDEX requests_folder ON requests(folder_id);
  CREATE TABLE examples (
    id INTEGER PRIMARY KEY,
    request_id INTEGER NOT NULL REFERENCES requests(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    method TEXT,
    url TEXT NOT NULL DEFAULT '',
    params TEXT,
    body_type TEXT,
    body TEXT,
    headers TEXT,
    response TEXT,
    response_info TEXT,
    status TEXT,
    position INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
  );
  CREATE INDEX examples_request ON examples(request_id);
  CREATE TABLE environments (
    id INTEGER PRIMARY KEY,
    project_id INTEGER NOT NULL REFERENCES projects(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    value TEXT NOT NULL DEFAULT '',
    position INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
  );
  CREATE INDEX environments_project ON environments(project_id);
  CREATE TABLE referrals (
    id INTEGER PRIMARY KEY,
    member_id INTEGER NOT NULL UNIQUE REFERENCES members(id) ON DELETE CASCADE,
    referral_code TEXT NOT NULL,
    created_at TEXT NOT NULL
  );
  `,
  autoincrementIds,
  `
  CREATE TABLE importing_projects (
    project_id INTEGER PRIMARY KEY REFERENCES projects(id) ON DELETE CASCADE
  );
  `,
];

// Ids are never handed out twice: without AUTOINCREMENT, SQLite gives the highest id again
// once its row is deleted, and an old channel signature or link would name a stranger's
// record. A table cannot be altered into it, so each is rebuilt with its rows and indexes.
function autoincrementIds(db: Database.Database): void {
  const tables = db
    .prepare("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND sql LIKE '%id INTEGER PRIMARY KEY,%'")
    .all() as { name: string; sql: string }[];
  for (const { name, sql } of tables) {
    const indexes = db
      .prepare("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL")
      .all(name) as { sql: string }[];
    db.exec(
      sql
        .replace(`CREATE TABLE ${name}`, `CREATE TABLE ${name}__rebuilt`)
        .replace("id INTEGER PRIMARY KEY,", "id INTEGER PRIMARY KEY AUTOINCREMENT,"),
    );
    db.exec(
      `INSERT INTO ${name}__rebuilt SELECT * FROM ${name}; DROP TABLE ${name}; ALTER TABLE ${name}__rebuilt RENAME TO ${name};`,
    );
    for (const index of indexes) db.exec(index.sql);
  }
}
