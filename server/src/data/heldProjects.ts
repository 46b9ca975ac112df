import type { Db } from "../db/database.ts";
import { sql } from "./statements.ts";

// A project being imported is written over many transactions; until its last one it is held
// out of every read, so no member sees it half written, and none can change it meanwhile.

// Holds for a project row aliased `p`.
export const NOT_HELD = "NOT EXISTS (SELECT 1 FROM importing_projects i WHERE i.project_id = p.id)";

export function holdProject(db: Db, projectId: number): void {
  sql(db, "INSERT INTO importing_projects (project_id) VALUES (?)").run(projectId);
}

export function showProject(db: Db, projectId: number): void {
  sql(db, "DELETE FROM importing_projects WHERE project_id = ?").run(projectId);
}

// A held project, with all it holds; nothing if it is gone or already shown.
export function dropHeldProject(db: Db, projectId: number): void {
  sql(db, "DELETE FROM projects WHERE id IN (SELECT project_id FROM importing_projects WHERE project_id = ?)").run(
    projectId,
  );
}

// Imports cut off by a stop of the service.
export function dropHeldProjects(db: Db): void {
  db.exec("DELETE FROM projects WHERE id IN (SELECT project_id FROM importing_projects)");
}
