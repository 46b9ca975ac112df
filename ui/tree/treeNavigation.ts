// Moving through the sidebar's rows with the arrow keys, as a tree does: Up and Down go row by
// row, Right opens a closed item or steps into an open one, Left closes an open item or steps out
// to its parent, Home and End go to the ends. Placeholder rows are text, never a stop.
import type { ExpansionKey } from "./selection";
import type { TreeRow } from "./treeRows";

export type TreeKeyOutcome = { kind: "focus"; index: number } | { kind: "toggle"; key: ExpansionKey } | null;

/** The key that opens and closes the row, for rows that have something to show. */
export function rowExpansionKey(row: TreeRow): ExpansionKey | null {
  if (row.kind === "project") return `project:${row.projectId}`;
  if (row.kind === "folder") return `folder:${row.folderId}`;
  if (row.kind === "request" && row.request.examples.length > 0) return `req:${row.requestId}`;
  return null;
}

export const isNavigableRow = (row: TreeRow | undefined): row is Exclude<TreeRow, { kind: "placeholder" }> =>
  !!row && row.kind !== "placeholder";

function step(rows: readonly TreeRow[], from: number, by: 1 | -1): number | null {
  for (let i = from + by; i >= 0 && i < rows.length; i += by) if (isNavigableRow(rows[i])) return i;
  return null;
}

const focus = (index: number | null): TreeKeyOutcome => (index === null ? null : { kind: "focus", index });

/** What a navigation key does on the row at the index; null for keys it does not handle. */
export function treeKeyOutcome(rows: readonly TreeRow[], index: number, key: string): TreeKeyOutcome {
  const row = rows[index];
  if (!row) return null;
  switch (key) {
    case "ArrowDown":
      return focus(step(rows, index, 1));
    case "ArrowUp":
      return focus(step(rows, index, -1));
    case "Home":
      return focus(step(rows, -1, 1));
    case "End":
      return focus(step(rows, rows.length, -1));
    case "ArrowRight": {
      const toggle = rowExpansionKey(row);
      if (!toggle || row.kind === "example" || row.kind === "placeholder") return null;
      if (!row.expanded) return { kind: "toggle", key: toggle };
      const next = rows[index + 1];
      return next && next.depth > row.depth && isNavigableRow(next) ? { kind: "focus", index: index + 1 } : null;
    }
    case "ArrowLeft": {
      const toggle = rowExpansionKey(row);
      if (toggle && row.kind !== "example" && row.kind !== "placeholder" && row.expanded)
        return { kind: "toggle", key: toggle };
      for (let i = index - 1; i >= 0; i--)
        if ((rows[i] as TreeRow).depth < row.depth) return focus(isNavigableRow(rows[i]) ? i : null);
      return null;
    }
    default:
      return null;
  }
}
