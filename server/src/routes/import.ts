import type { FastifyInstance } from "fastify";
import type { ServiceContext } from "../context.ts";
import { workspaceFor } from "../data/access.ts";
import { ok } from "../http/envelope.ts";
import { invalidField } from "../http/errors.ts";
import { writeJsonKeepingNumbersInTurns } from "../http/numberText.ts";
import { IMPORT_SLICE_MS } from "../limits.ts";
import { pathId } from "../http/ids.ts";
import { operation } from "../http/operation.ts";
import { collectionBody } from "../http/schemas.ts";
import { readCollection } from "../transfer/import.ts";
import { writeImport } from "../transfer/importWriter.ts";
import { TimeSlices } from "../turns.ts";

// A document of a shape the walk does not expect is the sender's fault, not a server error.
async function readingCollection<T>(walk: () => Promise<T>): Promise<T> {
  try {
    return await walk();
  } catch (e) {
    if (e instanceof TypeError || e instanceof RangeError)
      throw invalidField("collection", "The collection could not be read.");
    throw e;
  }
}

export function importRoutes(app: FastifyInstance, ctx: ServiceContext): void {
  operation<unknown>(app, ctx, {
    name: "importCollection",
    method: "POST",
    url: "/workspace/:workspaceId/import",
    body: collectionBody,
    writes: true,
    // The collection library reads every value as plain data.
    plainNumbers: true,
    // The collection is read first, a few entries per turn; then written, and its tree read,
    // a slice at a time with the workspace checked in each; it is shown and announced last.
    handler: async ({ member, params, body, change, reply }) => {
      const workspaceId = pathId(params.workspaceId, "Workspace");
      workspaceFor(ctx.db, member, workspaceId);
      const plan = await readingCollection(() => readCollection(body));
      const { result, project } = await writeImport(ctx.db, plan, {
        workspaceId: () => workspaceFor(ctx.db, member, workspaceId).id,
        finish: (show) =>
          change((emit) => {
            const w = workspaceFor(ctx.db, member, workspaceId);
            emit(w.id, "project.imported", { workspace_id: w.id, project_id: show() });
          }),
      });
      // The answer is written out a slice at a time too.
      reply.code(201).type("application/json; charset=utf-8");
      return writeJsonKeepingNumbersInTurns(
        ok({ project, ...result }, "Collection imported."),
        new TimeSlices(IMPORT_SLICE_MS),
      );
    },
  });
}
