// Reading one channel event: the context it is applied in and the small readers of its payload's
// fields, ids and parents, with the cached tree it is read against.
import type { QueryClient } from "@tanstack/react-query";
import { isObject, workspaceTreeKey, type WorkspaceTree } from "../service";
import { readEventRecord, readParentId, sameId, toNumericId } from "./readers";

export type Json = Record<string, unknown>;

export interface EventContext {
  cache: QueryClient;
  workspaceId: number;
  /** The opened payload. */
  payload: unknown;
}

/** Text as it stands, another value converted, empty for absent or null. */
export const textOf = (value: unknown): string =>
  value === undefined || value === null ? "" : typeof value === "string" ? value : String(value);

/** A new value for a text field: absent or null keep the old one. */
export const textOr = (value: unknown, old: string): string =>
  value === undefined || value === null ? old : textOf(value);

export const payloadField = (payload: unknown, key: string): unknown => (isObject(payload) ? payload[key] : undefined);

/** The first of the values that reads as an id. */
export function firstId(...values: unknown[]): number | undefined {
  for (const value of values) {
    const id = toNumericId(value);
    if (id !== undefined) return id;
  }
  return undefined;
}

export const parent = (
  record: Json | null,
  meta: ReturnType<typeof readEventRecord>["meta"],
  a: string,
  b: string,
): number | undefined => {
  const id = readParentId(record, meta, a, b);
  return typeof id === "number" ? id : undefined;
};

export function cachedTree({ cache, workspaceId }: EventContext): WorkspaceTree | null {
  const tree = cache.getQueryData<WorkspaceTree | null>(workspaceTreeKey(workspaceId));
  return tree && sameId(tree.id, workspaceId) ? tree : null;
}
