// Where the response panel sits: below the editor ("bottom") or beside it ("right"), kept in
// local storage and announced on the window so that the header's toggle reaches the open
// workspace window. Values written by earlier versions still read.
import { browserStorage, readKey, writeKey, type KeyValueStorage } from "../../foundation";

export type ResponsePlacement = "bottom" | "right";

export interface ResponsePanelConfig {
  direction: "vertical" | "horizontal";
  defaultSize: number;
  minSize: number;
  maxSize: number;
  storageKey: string;
}

export const RESPONSE_PLACEMENT_KEY = "quvo-pm-response-placement";
/** The key an earlier version kept the whole layout under ("stacked" or "split"). */
export const LEGACY_WORKSPACE_LAYOUT_KEY = "quvo-pm-workspace-layout";
export const RESPONSE_LAYOUT_CHANGE_EVENT = "quvo-response-layout-change";

export interface ResponseLayoutChangeDetail {
  placement: ResponsePlacement;
}

const CONFIGS: Record<ResponsePlacement, ResponsePanelConfig> = {
  bottom: { direction: "vertical", defaultSize: 320, minSize: 140, maxSize: 720, storageKey: "quvo-pm-response-height" },
  right: { direction: "horizontal", defaultSize: 440, minSize: 380, maxSize: 900, storageKey: "quvo-pm-response-width" },
};

const STORED = new Map<string, ResponsePlacement>([
  ["bottom", "bottom"],
  ["top", "bottom"],
  ["stacked", "bottom"],
  ["right", "right"],
  ["left", "right"],
  ["split", "right"],
]);
const LEGACY = new Map<string, ResponsePlacement>([
  ["stacked", "bottom"],
  ["split", "right"],
]);

export const isSidePlacement = (placement: ResponsePlacement | string | null | undefined): boolean => placement === "right";

export const responsePanelConfigFor = (placement: ResponsePlacement): ResponsePanelConfig => CONFIGS[isSidePlacement(placement) ? "right" : "bottom"];

export function readResponsePlacement(storage: KeyValueStorage | undefined = browserStorage()): ResponsePlacement {
  return STORED.get(readKey(storage, RESPONSE_PLACEMENT_KEY) ?? "") ?? LEGACY.get(readKey(storage, LEGACY_WORKSPACE_LAYOUT_KEY) ?? "") ?? "bottom";
}

export function writeResponsePlacement(placement: ResponsePlacement, storage: KeyValueStorage | undefined = browserStorage()): void {
  writeKey(storage, RESPONSE_PLACEMENT_KEY, isSidePlacement(placement) ? "right" : "bottom");
}

export function broadcastResponsePlacement(placement: ResponsePlacement): void {
  if (typeof window === "undefined") return;
  window.dispatchEvent(new CustomEvent<ResponseLayoutChangeDetail>(RESPONSE_LAYOUT_CHANGE_EVENT, { detail: { placement } }));
}

/** Calls the listener with each announced placement; answers the function that stops it. */
export function subscribeResponsePlacement(listener: (placement: ResponsePlacement) => void): () => void {
  if (typeof window === "undefined") return () => undefined;
  const onChange = (event: Event) => {
    const placement = (event as CustomEvent<Partial<ResponseLayoutChangeDetail> | null>).detail?.placement;
    if (placement === "bottom" || placement === "right") listener(placement);
  };
  window.addEventListener(RESPONSE_LAYOUT_CHANGE_EVENT, onChange);
  return () => window.removeEventListener(RESPONSE_LAYOUT_CHANGE_EVENT, onChange);
}
