// Keeps the active workspace's channel joined and applies its events to the cached tree.
// Events that arrive before the tree is cached, or while it is being fetched again, wait in
// arrival order and are applied on the tree once it is there.
import { hashKey, useQueryClient, type QueryClient } from "@tanstack/react-query";
import { useEffect, useRef } from "react";
import { useStore } from "zustand";
import { isSessionStored, workspaceTreeKey, type WorkspaceTree } from "../service";
import { sameId, unwrapEventPayload } from "./readers";
import { connectRealtime, joinChannel, leaveChannel } from "./realtimeClient";
import { RealtimeStatusStore } from "./realtimeStatus";
import { WORKSPACE_EVENTS, applyWorkspaceEvent, workspaceChannelName } from "./workspaceEvents";

interface PendingEvent {
  event: string;
  payload: unknown;
}

function treeCached(cache: QueryClient, workspaceId: number): boolean {
  const tree = cache.getQueryData<WorkspaceTree | null>(workspaceTreeKey(workspaceId));
  return !!tree && sameId(tree.id, workspaceId);
}

const treeFetching = (cache: QueryClient, workspaceId: number) =>
  cache.isFetching({ queryKey: workspaceTreeKey(workspaceId), exact: true }) > 0;

export function useWorkspaceRealtime(workspaceId: number | null | undefined, { enabled }: { enabled: boolean }): void {
  const cache = useQueryClient();
  const reconnectSession = useStore(RealtimeStatusStore, (state) => state.reconnectSession);
  const id = workspaceId ?? null;
  const queue = useRef<PendingEvent[]>([]);
  const enabledNow = useRef(enabled);
  useEffect(() => {
    enabledNow.current = enabled;
  }, [enabled]);

  useEffect(() => {
    if (id === null || !isSessionStored()) return;
    const client = connectRealtime();
    if (!client) return;
    const name = workspaceChannelName(id);
    const channel = joinChannel(client, name);
    const receive = (event: string, raw: unknown) => {
      const payload = unwrapEventPayload(raw);
      const waits =
        event !== "project.imported" && (!enabledNow.current || !treeCached(cache, id) || treeFetching(cache, id));
      if (waits) queue.current.push({ event, payload });
      else applyWorkspaceEvent(cache, id, event, payload);
    };
    const handlers = WORKSPACE_EVENTS.map((event) => [event, (payload: unknown) => receive(event, payload)] as const);
    for (const [event, handler] of handlers) channel.bind(event, handler);
    return () => {
      // Unbound one by one: a channel left while its subscription is pending is reused by the client.
      for (const [event, handler] of handlers) channel.unbind(event, handler);
      leaveChannel(client, name);
      queue.current = [];
    };
  }, [id, cache, reconnectSession]);

  useEffect(() => {
    if (!enabled || id === null) return;
    const flush = () => {
      if (queue.current.length === 0 || !treeCached(cache, id) || treeFetching(cache, id)) return;
      const waiting = queue.current;
      queue.current = [];
      for (const { event, payload } of waiting) applyWorkspaceEvent(cache, id, event, payload);
    };
    flush();
    // What waited through a fetch of the tree is applied once the fetched tree is stored.
    const key = hashKey(workspaceTreeKey(id));
    return cache.getQueryCache().subscribe((change) => {
      if (change.query.queryHash === key && change.type === "updated") flush();
    });
  }, [enabled, id, cache]);
}
