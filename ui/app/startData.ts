// What the first window needs from the service, asked for as the script starts: the call then
// travels while the window is first drawn, and the window's own queries find it under way or
// done. The active workspace's tree follows the list at once instead of after the next render.
import type { QueryClient } from "@tanstack/react-query";
import { isSessionStored, queryClient, workspaceTreeQuery, workspacesQuery } from "../service";
import { WORKSPACE_PARAM, chooseActiveId, mergeWorkspaceList, workspaceParam } from "../sync";

export function prefetchStartData(client: QueryClient = queryClient, search: string = window.location.search): void {
  if (!isSessionStored()) return;
  client.fetchQuery(workspacesQuery).then(
    (list) => {
      const id = chooseActiveId(mergeWorkspaceList(list), workspaceParam(new URLSearchParams(search).get(WORKSPACE_PARAM)));
      if (id !== null) void client.prefetchQuery(workspaceTreeQuery(id));
    },
    // A failed list is the window's to show; it holds the error.
    () => undefined,
  );
}
