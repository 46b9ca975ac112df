// Placeholder for the store of the last displayed response per tab key; the request tabs
// replace it. It already does what start-up asks of it: in the desktop shell the native display
// store starts loading as the script loads, and nothing waits for it.
import { create } from "zustand";
import { callNative, isDesktopShell, type ResponseDisplayEntry, type ResponseDisplaySnapshot } from "../foundation";

export interface ResponseDisplayState {
  loaded: boolean;
  snapshot: ResponseDisplaySnapshot;
}

const empty = (): ResponseDisplaySnapshot => ({ order: [], entries: {} });

function readSnapshot(value: unknown): ResponseDisplaySnapshot {
  if (typeof value !== "object" || value === null) return empty();
  const { order, entries } = value as Partial<ResponseDisplaySnapshot>;
  return {
    order: Array.isArray(order) ? order.filter((k): k is string => typeof k === "string") : [],
    entries: typeof entries === "object" && entries !== null && !Array.isArray(entries) ? (entries as Record<string, ResponseDisplayEntry>) : {},
  };
}

export function createResponseDisplay() {
  const store = create<ResponseDisplayState>()(() => ({ loaded: !isDesktopShell(), snapshot: empty() }));
  const loading: Promise<void> = isDesktopShell()
    ? callNative("load_response_display_store_cmd").then(
        (answer) => store.setState({ loaded: true, snapshot: readSnapshot(answer) }),
        (error: unknown) => {
          console.warn("[ResponseDisplay] could not load the stored responses:", error);
          store.setState({ loaded: true, snapshot: empty() });
        },
      )
    : Promise.resolve();
  return Object.assign(store, { loading: () => loading });
}

/** Created, and in the shell loading, as the script loads. */
export const ResponseDisplay = createResponseDisplay();
