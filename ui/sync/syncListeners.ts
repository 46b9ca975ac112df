// The two small registries between channel events and the rest of the interface: the listener
// sets through which open tabs learn that a saved request or example changed, and the one
// reorder coordinator through which a local reorder waiting to be saved and a reorder announced
// on the channel keep out of each other's way.

export interface RequestEvent {
  workspaceId: number;
  requestId: number;
  event: "request.created" | "request.updated";
}

export interface ExampleEvent {
  workspaceId: number;
  requestId: number;
  exampleId: number;
  event: "example.created" | "example.updated";
}

export type RequestEventListener = (event: RequestEvent) => void;
export type ExampleEventListener = (event: ExampleEvent) => void;

export interface ReorderCoordinator {
  cancelPending(folderId: number): void;
  shouldSkipBroadcast(folderId: number): boolean;
}

// Sets keep insertion order, so listeners are called in the order they subscribed.
const requestListeners = new Set<RequestEventListener>();
const exampleListeners = new Set<ExampleEventListener>();
let coordinator: ReorderCoordinator | null = null;

function emit<E>(listeners: Set<(event: E) => void>, event: E): void {
  // A copy: a listener that unsubscribes itself or another must not skip anyone this round.
  for (const listener of [...listeners]) {
    try {
      listener(event);
    } catch (error) {
      // One broken tab listener must not stop the others nor the event that changed the tree.
      console.warn("A realtime listener failed", error);
    }
  }
}

/** Adds a listener of saved-request changes; the answer removes it. */
export function subscribeRequestEvents(listener: RequestEventListener): () => void {
  requestListeners.add(listener);
  return () => {
    requestListeners.delete(listener);
  };
}

export function emitRequestEvent(event: RequestEvent): void {
  emit(requestListeners, event);
}

/** Adds a listener of saved-example changes; the answer removes it. */
export function subscribeExampleEvents(listener: ExampleEventListener): () => void {
  exampleListeners.add(listener);
  return () => {
    exampleListeners.delete(listener);
  };
}

export function emitExampleEvent(event: ExampleEvent): void {
  emit(exampleListeners, event);
}

/** Replaces the registered coordinator; null clears it. */
export function registerReorderCoordinator(next: ReorderCoordinator | null): void {
  coordinator = next;
}

/** Drops a local reorder of the folder that waits to be saved; nothing without a coordinator. */
export function cancelPending(folderId: number): void {
  coordinator?.cancelPending(folderId);
}

/** Whether a reorder of the folder announced on the channel must be ignored. */
export function shouldSkipBroadcast(folderId: number): boolean {
  return coordinator?.shouldSkipBroadcast(folderId) ?? false;
}
