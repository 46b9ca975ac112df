import type { Db } from "../db/database.ts";
import { dropHeldProject, holdProject, showProject } from "../data/heldProjects.ts";
import { heldProjectTree } from "../data/tree.ts";
import { insertEnvironment, insertExample, insertFolder, insertProject, insertRequest } from "../data/writes.ts";
import { IMPORT_SLICE_MS } from "../limits.ts";
import { TimeSlices } from "../turns.ts";
import type { ImportPlan, ImportResult } from "./import.ts";

export interface ImportWriting {
  // The workspace the project goes in, checked anew (the member may have lost it) in every
  // transaction of the write.
  workspaceId(): number;
  // Runs `show` (which shows the finished project and gives its id) inside the transaction that
  // announces it; by default a transaction of its own.
  finish?(show: () => number): void;
  // Runs after each folder's contents are written (the test fault hook).
  checkpoint?(): void;
  sliceMs?: number;
}

// Writes a read collection as one project of the workspace, a slice of time per transaction so
// that other members are served in between, and reads back its tree the same way. The project
// is held out of every read until `finish`; a failure on the way leaves nothing of it.
export async function writeImport(
  db: Db,
  plan: ImportPlan,
  writing: ImportWriting,
): Promise<{ result: ImportResult; project: Awaited<ReturnType<typeof heldProjectTree>> }> {
  const sliceMs = writing.sliceMs ?? IMPORT_SLICE_MS;
  const projectId = db.transaction(() => {
    const id = insertProject(db, writing.workspaceId(), plan.name);
    holdProject(db, id);
    for (const v of plan.variables) insertEnvironment(db, id, v.name, v.value);
    return id;
  })();
  try {
    const slices = new TimeSlices(sliceMs);
    const folderIds: number[] = [];
    // The folders are new, so their requests' order is counted here rather than looked up.
    const requestsIn: number[] = [];
    let next = 0;
    const writeSlice = db.transaction(() => {
      writing.workspaceId();
      do {
        const step = plan.steps[next++];
        if (step.kind === "folder") {
          folderIds.push(insertFolder(db, projectId, step.parent === null ? null : folderIds[step.parent], step.name));
          requestsIn.push(0);
        } else if (step.kind === "request") {
          const requestId = insertRequest(db, folderIds[step.folder], step.fields, requestsIn[step.folder]++);
          for (const example of step.examples) insertExample(db, requestId, example);
        } else writing.checkpoint?.();
      } while (next < plan.steps.length && !slices.over);
    });
    while (next < plan.steps.length) {
      await slices.next();
      writeSlice();
    }
    const project = await heldProjectTree(db, projectId, sliceMs);
    const show = () => {
      showProject(db, projectId);
      return projectId;
    };
    if (writing.finish) writing.finish(show);
    else db.transaction(show)();
    const { folders, requests, examples, lostAuth, leftOut } = plan;
    return { result: { projectId, folders, requests, examples, lostAuth, leftOut }, project };
  } catch (e) {
    dropHeldProject(db, projectId);
    throw e;
  }
}
