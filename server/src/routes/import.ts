import type { FastifyInstance } from "fastify";
import type { ServiceContext } from "../context.ts";
import { workspaceFor } from "../data/access.ts";
import { projectTree } from "../data/tree.ts";
import { ok } from "../http/envelope.ts";
import { invalidField } from "../http/errors.ts";
import { pathId } from "../http/ids.ts";
import { operation } from "../http/operation.ts";
import { collectionBody } from "../http/schemas.ts";
import { nextTurn, readCollection, writeImport } from "../transfer/import.ts";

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
    // The collection is read first, a few entries per turn, with the workspace checked before
    // and again inside the one transaction that writes it; its tree is built in a later turn.
    handler: async ({ member, params, body, change, reply }) => {
      const workspaceId = pathId(params.workspaceId, "Workspace");
      workspaceFor(ctx.db, member, workspaceId);
      const plan = await readingCollection(() => readCollection(body));
      const result = change((emit) => {
        const w = workspaceFor(ctx.db, member, workspaceId);
        const written = writeImport(ctx.db, w.id, plan);
        emit(w.id, "project.imported", { workspace_id: w.id, project_id: written.projectId });
        return written;
      });
      await nextTurn();
      const project = projectTree(ctx.db, result.projectId);
      await nextTurn(); // the answer is written out in a turn of its own
      reply.code(201);
      return ok({ project, ...result }, "Collection imported.");
    },
  });
}
