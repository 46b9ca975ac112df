// The active workspace lives in the page address's "workspace" parameter; once the member's
// workspace list has loaded, the parameter is kept naming one of them.
import { useCallback, useEffect, useMemo } from "react";
import { useLocation, useNavigate, type Location } from "react-router";
import { useWorkspaces, type WorkspaceList, type WorkspaceListItem } from "../service";
import { sameId, toNumericId } from "./readers";

export const WORKSPACE_PARAM = "workspace";

/** One workspace of the merged list: own ones first, then invited ones. */
export type MergedWorkspace = WorkspaceListItem & { isInvited: boolean };

/** The id a parameter value names: a finite number above 0; anything else is none. */
export function workspaceParam(value: string | null | undefined): number | null {
  if (value === null || value === undefined || !value.trim()) return null;
  const id = Number(value);
  return Number.isFinite(id) && id > 0 ? id : null;
}

/** Own workspaces in the service's order, then invited ones not already among them. */
export function mergeWorkspaceList(list: WorkspaceList | undefined): MergedWorkspace[] {
  if (!list) return [];
  const own = list.workspaces.map((w) => ({ ...w, isInvited: false }));
  const invited = list.invited_workspaces
    .filter((w) => !own.some((o) => sameId(o.id, w.id)))
    .map((w) => ({ ...w, isInvited: true }));
  return [...own, ...invited];
}

/** The active id once the list is known: the parameter when it names a listed workspace, else the first. */
export function chooseActiveId(merged: readonly MergedWorkspace[], parsed: number | null): number | null {
  if (merged.length === 0) return null;
  if (parsed !== null && merged.some((w) => sameId(w.id, parsed))) return parsed;
  return toNumericId(merged[0]!.id) ?? null;
}

/** The search text with the parameter set to the id, or removed; other parameters untouched. */
export function searchWithWorkspace(search: string, id: number | null): string {
  const params = new URLSearchParams(search);
  if (id === null) params.delete(WORKSPACE_PARAM);
  else params.set(WORKSPACE_PARAM, String(id));
  const text = params.toString();
  return text ? `?${text}` : "";
}

function currentParam(): number | null {
  return workspaceParam(new URLSearchParams(window.location.search).get(WORKSPACE_PARAM));
}

/** Rewrites the parameter in place (no new history entry), leaving an address that already says so alone. */
function useWriteWorkspaceParam(): (id: number | null) => void {
  const navigate = useNavigate();
  return useCallback(
    (id: number | null) => {
      const { pathname, search, hash } = window.location;
      const next = searchWithWorkspace(search, id);
      if (next === search || (next === "" && search === "?")) return;
      void navigate({ pathname, search: next, hash }, { replace: true });
    },
    [navigate],
  );
}

export interface ActiveWorkspace {
  activeId: number | null;
  active: MergedWorkspace | null;
  setActiveId(id: number | null): void;
  workspaces: MergedWorkspace[];
  invitedWorkspaces: WorkspaceListItem[];
  isPending: boolean;
  isError: boolean;
  refetch: ReturnType<typeof useWorkspaces>["refetch"];
}

const paramOf = (location: Location) => workspaceParam(new URLSearchParams(location.search).get(WORKSPACE_PARAM));

export function useActiveWorkspace(): ActiveWorkspace {
  const query = useWorkspaces();
  const location = useLocation();
  const writeParam = useWriteWorkspaceParam();
  const parsed = paramOf(location);
  const merged = useMemo(() => mergeWorkspaceList(query.data), [query.data]);
  const loaded = query.data !== undefined || query.isError;
  const activeId = loaded ? chooseActiveId(merged, parsed) : parsed;

  useEffect(() => {
    if (!loaded) return;
    const inAddress = currentParam();
    if (inAddress === activeId || (inAddress !== null && activeId !== null && sameId(inAddress, activeId))) return;
    writeParam(activeId);
  }, [loaded, activeId, writeParam]);

  const active = useMemo(
    () => (activeId === null ? null : (merged.find((w) => sameId(w.id, activeId)) ?? null)),
    [merged, activeId],
  );
  return {
    activeId,
    active,
    setActiveId: writeParam,
    workspaces: merged,
    invitedWorkspaces: query.data?.invited_workspaces ?? [],
    isPending: query.isPending,
    isError: query.isError,
    refetch: query.refetch,
  };
}
