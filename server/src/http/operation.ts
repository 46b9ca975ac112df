import type { FastifyInstance, FastifyReply, FastifyRequest } from "fastify";
import type { ServiceContext } from "../context.ts";
import { memberOfToken } from "../data/members.ts";
import { type Emit, mutate } from "../events.ts";
import type { MemberRow } from "../records.ts";
import { type ServiceError, unauthorized } from "./errors.ts";

declare module "fastify" {
  interface FastifyRequest {
    member: MemberRow | null;
    injectedFailure: ServiceError | null;
  }
  interface FastifyContextConfig {
    operation?: string;
    plainNumbers?: boolean;
  }
}

export interface Call<Body> {
  member: MemberRow;
  params: Record<string, string>;
  body: Body;
  reply: FastifyReply;
  // Runs a change and its broadcasts (see `mutate`).
  change<T>(fn: (emit: Emit) => T): T;
}

export interface OperationDef<Body> {
  name: string;
  method: "GET" | "POST" | "PATCH" | "DELETE";
  url: string;
  body?: object;
  signedIn?: boolean; // default true
  writes?: boolean; // the handler changes data through `change`
  plainNumbers?: boolean; // the body is read as plain values: no number's text is kept
  handler(call: Call<Body>, ctx: ServiceContext): unknown;
}

export function bearerToken(request: FastifyRequest): string | null {
  const header = request.headers.authorization;
  if (typeof header !== "string") return null;
  const match = /^Bearer\s+(\S+)\s*$/i.exec(header);
  return match ? match[1] : null;
}

export function signedInMember(ctx: ServiceContext, request: FastifyRequest): MemberRow {
  const token = bearerToken(request);
  const member = token ? memberOfToken(ctx.db, token) : undefined;
  if (!member) throw unauthorized();
  return member;
}

// One remote operation: the token check comes first (a stranger learns nothing, not even
// that a body was malformed), then the body schema, then the handler. Test faults (delay,
// failure) apply per operation name; a failure of a change is raised inside its transaction.
export function operation<Body = unknown>(app: FastifyInstance, ctx: ServiceContext, def: OperationDef<Body>): void {
  app.route({
    method: def.method,
    url: def.url,
    config: { operation: def.name, plainNumbers: def.plainNumbers === true },
    schema: def.body ? { body: def.body } : undefined,
    onRequest: async (request) => {
      request.member = null;
      request.injectedFailure = null;
      const { delayMs, failure } = ctx.faults.take(def.name);
      if (delayMs > 0) await new Promise((r) => setTimeout(r, delayMs));
      if (def.signedIn !== false) request.member = signedInMember(ctx, request);
      request.injectedFailure = failure;
    },
    handler: async (request, reply) => {
      let changed = false;
      const call: Call<Body> = {
        member: request.member as MemberRow,
        params: request.params as Record<string, string>,
        body: request.body as Body,
        reply,
        change: (fn) => {
          changed = true;
          const failure = request.injectedFailure;
          request.injectedFailure = null;
          const announced = new Set<number>();
          try {
            return mutate(
              ctx.db,
              ctx.publisher,
              (emit) =>
                fn((workspaceId, event, payload) => {
                  announced.add(workspaceId);
                  emit(workspaceId, event, payload);
                }),
              failure,
            );
          } finally {
            if (announced.size > 0) ctx.trees.drop(announced);
            else ctx.trees.clear();
          }
        },
      };
      if (!def.writes && request.injectedFailure) throw request.injectedFailure;
      const result = await def.handler(call, ctx);
      if (!changed && request.injectedFailure) throw request.injectedFailure;
      return result;
    },
  });
}
