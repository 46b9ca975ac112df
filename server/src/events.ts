import type { Db } from "./db/database.ts";
import type { ServiceError } from "./http/errors.ts";

// The names the interface listens to on a workspace's channel.
export const EVENT_NAMES = [
  "workspace.created",
  "workspace.updated",
  "workspace.deleted",
  "project.imported",
  "project.created",
  "project.updated",
  "project.deleted",
  "folder.created",
  "folder.updated",
  "folder.deleted",
  "request.created",
  "request.updated",
  "request.deleted",
  "requests.reordered",
  "example.created",
  "example.updated",
  "example.deleted",
  "environment.created",
  "environment.updated",
  "environment.deleted",
] as const;
export type EventName = (typeof EVENT_NAMES)[number];

export const workspaceChannel = (workspaceId: number) => `private-workspace.${workspaceId}`;

// Who was allowed a channel: the member, and the session (its token's hash) that asked.
export interface ChannelGrant {
  memberId: number;
  session: string;
}

export interface Publisher {
  publish(channel: string, event: string, payload: unknown): void;
  grant(socketId: string, channel: string, grant: ChannelGrant): void;
  evict(channel: string): void;
  dropMember(channel: string, memberId: number): number;
  revokeSessions(sessions: readonly string[]): number;
}

export type Emit = (workspaceId: number, event: EventName, payload: unknown) => void;

// Runs a change in one transaction and announces it only after the commit: a write that
// fails (or is failed on purpose, after its statements ran) rolls back and announces nothing.
export function mutate<T>(
  db: Db,
  publisher: Publisher,
  fn: (emit: Emit) => T,
  injected: ServiceError | null = null,
): T {
  const pending: { channel: string; event: EventName; payload: unknown }[] = [];
  const emit: Emit = (workspaceId, event, payload) =>
    pending.push({ channel: workspaceChannel(workspaceId), event, payload });
  const result = db.transaction(() => {
    const value = fn(emit);
    if (injected) throw injected;
    return value;
  })();
  for (const e of pending) publisher.publish(e.channel, e.event, e.payload);
  return result;
}
