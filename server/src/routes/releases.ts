import { createReadStream, statSync } from "node:fs";
import { join } from "node:path";
import type { FastifyInstance } from "fastify";

// The signed updater's side of the service: the release manifest at the address the program's
// build names (…/releases/latest/download/latest.json) and the files it points at
// (…/releases/download/<name>), read from a folder so that a test can publish a release by
// writing files. Only plain file names are served.
export const MANIFEST_PATH = "/releases/latest/download/latest.json";
export const RELEASE_FILES_PATH = "/releases/download/";

const plainName = /^[A-Za-z0-9][A-Za-z0-9._-]*$/;

export function releaseRoutes(app: FastifyInstance, releasesDir: string | null): void {
  const send = (name: string, type: string) => async (_request: unknown, reply: import("fastify").FastifyReply) => {
    if (!releasesDir || !plainName.test(name)) return reply.code(404).send({ message: "Release not found." });
    const file = join(releasesDir, name);
    try {
      const info = statSync(file);
      if (!info.isFile()) throw new Error("not a file");
      return reply.type(type).header("content-length", String(info.size)).send(createReadStream(file));
    } catch {
      return reply.code(404).send({ message: "Release not found." });
    }
  };
  app.get(MANIFEST_PATH, (request, reply) => send("latest.json", "application/json")(request, reply));
  app.get<{ Params: { name: string } }>(`${RELEASE_FILES_PATH}:name`, (request, reply) =>
    send(request.params.name, "application/octet-stream")(request, reply),
  );
}
