// What refreshing a tab from the service needs of the request editor: the local paths of its
// multipart file fields (the service keeps only file names) and the inputs' undo histories.
// The editor registers its own; until it does, paths are not carried and there is nothing to drop.
import type { KeyValueRow } from "../../request";

export interface TabRefreshHelpers {
  /** The earlier fields' file paths given to the new fields of the same key. */
  carryFilePaths: (previous: KeyValueRow[], next: KeyValueRow[]) => KeyValueRow[];
  /** The paths remembered for the request's file fields. */
  attachRememberedPaths: (requestId: number | undefined, fields: KeyValueRow[]) => KeyValueRow[];
  /** Forgets every input history whose key begins with the prefix. */
  dropHistories: (prefix: string) => void;
}

let helpers: TabRefreshHelpers = {
  carryFilePaths: (_previous, next) => next,
  attachRememberedPaths: (_requestId, fields) => fields,
  dropHistories: () => undefined,
};

export function registerTabRefreshHelpers(next: Partial<TabRefreshHelpers>): void {
  helpers = { ...helpers, ...next };
}

export const tabRefreshHelpers = (): TabRefreshHelpers => helpers;
