import type { FastifyInstance } from "fastify";
import type { ServiceContext } from "../context.ts";
import { isMember } from "../data/access.ts";
import { tokenHash } from "../data/members.ts";
import { ServiceError, forbidden, invalid } from "../http/errors.ts";
import { bearerToken, operation } from "../http/operation.ts";
import { SOCKET_ID, WORKSPACE_CHANNEL, channelSignature } from "../realtime/signature.ts";

const authBody = {
  type: "object",
  required: ["socket_id", "channel_name"],
  properties: { socket_id: { type: "string", maxLength: 64 }, channel_name: { type: "string", maxLength: 200 } },
} as const;

// Signs a channel subscription for a member of the channel's workspace. The answer is the
// realtime protocol's own authorisation object, not the service envelope.
export function broadcastingRoutes(app: FastifyInstance, ctx: ServiceContext): void {
  operation<{ socket_id: string; channel_name: string }>(app, ctx, {
    name: "authorizeChannel",
    method: "POST",
    url: "/broadcasting/auth",
    body: authBody,
    handler: ({ member, body, reply }) => {
      if (!SOCKET_ID.test(body.socket_id)) throw invalid({ socket_id: ["The socket id is invalid."] });
      const match = WORKSPACE_CHANNEL.exec(body.channel_name);
      if (!match) throw forbidden("This channel cannot be joined.");
      const workspaceId = Number(match[1]);
      if (!isMember(ctx.db, member, workspaceId))
        throw new ServiceError(403, "You are not a member of this workspace.");
      ctx.publisher.grant(body.socket_id, body.channel_name, {
        memberId: member.id,
        session: tokenHash(bearerToken(reply.request) ?? ""),
      });
      return { auth: channelSignature(ctx.settings.appKey, ctx.settings.appSecret, body.socket_id, body.channel_name) };
    },
  });
}
