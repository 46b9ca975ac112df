/** What an input in deferred mode reports instead of calling the service. */
export type DeferredVariableSave =
  { kind: "create"; name: string; value: string } | { kind: "update"; envId: number; name: string; value: string };
