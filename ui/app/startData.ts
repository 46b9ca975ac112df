// What the first window needs from the service, asked for as the script starts: the call then
// travels while the window is first drawn, and the window's own queries find it under way or
// done. The active workspace's tree follows the list at once instead of after the next render;
// the tree of the workspace the last start showed is asked for beside the list, not after it.
import type { QueryClient } from "@tanstack/react-query";
import { browserStorage, readKey, writeKey } from "../foundation";
import { isSessionStored, queryClient, workspaceTreeQuery, workspacesQuery } from "../service";
import { WORKSPACE_PARAM, chooseActiveId, mergeWorkspaceList, workspaceParam } from "../sync";

/** The id of the workspace the last start showed. */
export const START_WORKSPACE_KEY = "quvo-start-workspace";

export function prefetchStartData(client: QueryClient = queryClient, search: string = window.location.search): void {
  if (!isSessionStored()) return;
  const storage = browserStorage();
  const named = workspaceParam(new URLSearchParams(search).get(WORKSPACE_PARAM));
  const guess = named === null ? workspaceParam(readKey(storage, START_WORKSPACE_KEY)) : null;
  const list = client.fetchQuery(workspacesQuery);
  if (guess !== null) void client.prefetchQuery(workspaceTreeQuery(guess));
  list.then(
    (answer) => {
      const id = chooseActiveId(mergeWorkspaceList(answer), named);
      if (id === null) return;
      if (named === null) writeKey(storage, START_WORKSPACE_KEY, String(id));
      if (id !== guess) void client.prefetchQuery(workspaceTreeQuery(id));
    },
    // A failed list is the window's to show; it holds the error.
    () => undefined,
  );
}
