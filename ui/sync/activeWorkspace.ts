// Placeholder for the active workspace of the workspace sync, which replaces this file. Until
// the workspace list is merged there, the active workspace is the positive number in the page
// address's "workspace" parameter, as it is while the list loads.
import { useSearchParams } from "react-router";

export function workspaceParam(value: string | null): number | null {
  if (value === null || !/^\d+$/.test(value.trim())) return null;
  const id = Number(value);
  return id > 0 ? id : null;
}

export function useActiveWorkspace(): { activeId: number | null } {
  const [params] = useSearchParams();
  return { activeId: workspaceParam(params.get("workspace")) };
}
