// Keeps the open tabs in step with the service: on every change of the cached tree, and on
// another member's saved request or example, after a 200 ms pause, from a fresh copy.
import { useQueryClient, type QueryClient } from "@tanstack/react-query";
import { useEffect } from "react";
import { exampleKey, getExample, workspaceTreeKey, type WorkspaceTree } from "../../service";
import { WorkspaceCache, sameId, subscribeExampleEvents, subscribeRequestEvents } from "../../sync";
import { syncTabsFromWorkspace } from "./syncTabsFromWorkspace";

export const TAB_REFRESH_DELAY_MS = 200;

type Id = number | string;

async function refetchTree(queryClient: QueryClient, workspaceId: Id): Promise<WorkspaceTree | null> {
  // cancelRefetch off: refetches of the tree that are under way are shared, not restarted.
  await queryClient.refetchQueries(
    { queryKey: workspaceTreeKey(workspaceId), exact: true },
    { throwOnError: true, cancelRefetch: false },
  );
  return queryClient.getQueryData<WorkspaceTree | null>(workspaceTreeKey(workspaceId)) ?? null;
}

export function useTabSync(activeId: Id | null, workspace: WorkspaceTree | null, dataUpdatedAt: number): void {
  const queryClient = useQueryClient();

  useEffect(() => {
    if (workspace) syncTabsFromWorkspace(workspace, {}, queryClient);
  }, [workspace, dataUpdatedAt, queryClient]);

  useEffect(() => {
    if (activeId == null) return;
    const timers = new Map<string, ReturnType<typeof setTimeout>>();
    const later = (key: string, run: () => Promise<void>) => {
      clearTimeout(timers.get(key));
      timers.set(
        key,
        setTimeout(() => {
          timers.delete(key);
          run().catch(() => undefined); // a failed refresh leaves the tabs as they are
        }, TAB_REFRESH_DELAY_MS),
      );
    };
    const cachedTree = () => queryClient.getQueryData<WorkspaceTree | null>(workspaceTreeKey(activeId)) ?? null;

    const stopRequests = subscribeRequestEvents(({ workspaceId, requestId, event }) => {
      if (!sameId(workspaceId, activeId)) return;
      const filter = { requestIds: [requestId], fromSocket: true };
      const tree = cachedTree();
      if (tree) syncTabsFromWorkspace(tree, filter, queryClient);
      if (event !== "request.updated") return;
      later(`${activeId}:request:${requestId}`, async () => {
        const fresh = await refetchTree(queryClient, activeId);
        if (fresh) syncTabsFromWorkspace(fresh, filter, queryClient);
      });
    });

    const stopExamples = subscribeExampleEvents(({ workspaceId, requestId, exampleId, event }) => {
      if (!sameId(workspaceId, activeId)) return;
      const tree = cachedTree();
      if (tree) syncTabsFromWorkspace(tree, { exampleIds: [exampleId], fromSocket: true }, queryClient);
      if (event !== "example.updated") return;
      later(`${activeId}:example:${requestId}:${exampleId}`, async () => {
        const detail = await queryClient.fetchQuery({
          queryKey: exampleKey(requestId, exampleId),
          queryFn: () => getExample(requestId, exampleId),
          staleTime: 0,
        });
        if (detail) WorkspaceCache.upsertExample(queryClient, activeId, requestId, detail);
        const fresh = await refetchTree(queryClient, activeId);
        if (fresh)
          syncTabsFromWorkspace(
            fresh,
            { exampleIds: [exampleId], fromSocket: true, updateResponseBaseline: true },
            queryClient,
          );
      });
    });

    return () => {
      stopRequests();
      stopExamples();
      for (const timer of timers.values()) clearTimeout(timer);
    };
  }, [activeId, queryClient]);
}
