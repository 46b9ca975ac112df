// What the switcher derives from the workspace list: badge initials, the grouping of own and
// invited workspaces, and which workspace takes over when the active one is deleted.
import { sameId, toNumericId, type MergedWorkspace } from "../../sync";

/** The first characters of the first two words, upper-cased ("" for a blank name). */
export function workspaceInitials(name: string): string {
  return name
    .trim()
    .split(/\s+/)
    .filter(Boolean)
    .slice(0, 2)
    .map((word) => [...word][0]!.toUpperCase())
    .join("");
}

export interface WorkspaceGroup {
  heading: string | null;
  items: MergedWorkspace[];
}

/** Two headed groups when the list holds both own and invited workspaces, else one plain list. */
export function groupWorkspaces(workspaces: readonly MergedWorkspace[]): WorkspaceGroup[] {
  const own = workspaces.filter((w) => !w.isInvited);
  const invited = workspaces.filter((w) => w.isInvited);
  if (own.length > 0 && invited.length > 0) {
    return [
      { heading: "Your workspaces", items: own },
      { heading: "Invited", items: invited },
    ];
  }
  return workspaces.length > 0 ? [{ heading: null, items: [...workspaces] }] : [];
}

/** The first own workspace in list order other than the deleted one; null when there is none. */
export function successorAfterDelete(
  workspaces: readonly MergedWorkspace[],
  deletedId: number | string,
): number | null {
  const next = workspaces.find((w) => !w.isInvited && !sameId(w.id, deletedId));
  return next ? (toNumericId(next.id) ?? null) : null;
}
