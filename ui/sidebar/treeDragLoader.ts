// The drag library stays out of the first script: it loads on the first press of a drag handle,
// and that press is handed to it once it has loaded, so the first drag is not lost.
import { useSyncExternalStore } from "react";
import { toast } from "../foundation";
import { dropHeldPress, holdPress } from "./heldPress";

type TreeDragParts = typeof import("./TreeDragParts");

let parts: TreeDragParts | null = null;
let loading: Promise<void> | null = null;
const waiting = new Set<() => void>();

function subscribe(onLoaded: () => void) {
  waiting.add(onLoaded);
  return () => waiting.delete(onLoaded);
}

/** The drag library's parts of the tree, or null until the first press has loaded them. */
export function useTreeDragParts(): TreeDragParts | null {
  return useSyncExternalStore(subscribe, () => parts);
}

function load(): void {
  loading ??= import("./TreeDragParts").then(
    (loaded) => {
      parts = loaded;
      for (const notify of waiting) notify();
    },
    (error: unknown) => {
      loading = null;
      dropHeldPress();
      toast.error("Dragging could not start.", { description: String(error) });
    },
  );
}

/** Loads the library on a press of a row's handle and hands it that press once it is there. */
export function holdFirstPress(key: string, event: PointerEvent): void {
  holdPress(key, event);
  load();
}
