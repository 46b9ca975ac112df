import Fastify, { type FastifyInstance } from "fastify";
import type { ServiceContext } from "../context.ts";
import { revokeMemberSessions, revokeToken } from "../data/members.ts";
import type { RealtimeServer } from "../realtime/server.ts";
import { normalizeMobile } from "../http/schemas.ts";

// The control interface for tests, on its own loopback port: read sign-in codes, revoke
// tokens, act on the sockets, inject delays and failures, read the journal.
export function createControlApp(ctx: ServiceContext, realtime: RealtimeServer): FastifyInstance {
  const app = Fastify({ logger: false, forceCloseConnections: true });

  app.get("/health", async () => ({ ok: true, sockets: realtime.socketCount }));

  app.get<{ Params: { mobile: string } }>("/codes/:mobile", async (request, reply) => {
    const code = ctx.codes.lastCode(normalizeMobile(request.params.mobile) ?? request.params.mobile);
    return code
      ? { mobile: request.params.mobile, ...code }
      : reply.code(404).send({ error: "No live code for this number" });
  });

  app.post<{ Body: { token?: string; mobile?: string } }>("/tokens/revoke", async (request, reply) => {
    const { token, mobile } = request.body ?? {};
    const sessions =
      typeof token === "string"
        ? revokeToken(ctx.db, token)
        : typeof mobile === "string"
          ? revokeMemberSessions(ctx.db, normalizeMobile(mobile) ?? mobile)
          : null;
    if (!sessions) return reply.code(400).send({ error: "Give a token or a mobile number" });
    return { revoked: sessions.length, sockets_closed: realtime.revokeSessions(sessions) };
  });

  app.post("/sockets/drop", async () => ({ dropped: realtime.dropAll() }));
  app.post<{ Body: { refuse?: boolean } }>("/sockets/refuse", async (request) => {
    realtime.refusing = request.body?.refuse !== false;
    return { refusing: realtime.refusing };
  });
  app.post<{ Body: { code?: number; reason?: string } }>("/sockets/close", async (request, reply) => {
    const code = request.body?.code;
    if (!Number.isInteger(code) || (code as number) < 1000 || (code as number) > 4999)
      return reply.code(400).send({ error: "A close code 1000-4999" });
    return { closed: realtime.closeAll(code as number, request.body?.reason ?? "") };
  });

  app.post<{ Body: { operation?: string; count?: number; delay_ms?: number; status?: number; message?: string } }>(
    "/faults",
    async (request, reply) => {
      const b = request.body ?? {};
      if (typeof b.operation !== "string" || !Number.isInteger(b.count) || (b.count as number) < 1) {
        return reply.code(400).send({ error: "Give operation and count (>= 1), with delay_ms and/or status" });
      }
      ctx.faults.add(b.operation, {
        count: b.count as number,
        delayMs: b.delay_ms,
        failStatus: b.status ?? null,
        message: b.message,
      });
      return { ok: true };
    },
  );
  app.delete("/faults", async () => {
    ctx.faults.clear();
    return { ok: true };
  });

  app.get<{ Querystring: { since?: string } }>("/journal", async (request) => ({
    entries: ctx.journal.since(Number(request.query.since ?? 0) || 0),
  }));
  app.delete("/journal", async () => {
    ctx.journal.clear();
    return { ok: true };
  });
  return app;
}
