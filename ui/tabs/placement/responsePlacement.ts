// Where the response panel sits (below or beside the editor), its size bounds per placement,
// and the window event by which a change made in the header reaches the open workspace.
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
export const EARLIER_LAYOUT_KEY = "quvo-pm-workspace-layout";
export const RESPONSE_LAYOUT_EVENT = "quvo-response-layout-change";

const CONFIGS: Record<ResponsePlacement, ResponsePanelConfig> = {
  bottom: {
    direction: "vertical",
    defaultSize: 320,
    minSize: 140,
    maxSize: 720,
    storageKey: "quvo-pm-response-height",
  },
  right: {
    direction: "horizontal",
    defaultSize: 440,
    minSize: 380,
    maxSize: 900,
    storageKey: "quvo-pm-response-width",
  },
};

// Values written by earlier versions.
const STORED: Record<string, ResponsePlacement> = {
  bottom: "bottom",
  right: "right",
  top: "bottom",
  left: "right",
  stacked: "bottom",
  split: "right",
};
const EARLIER: Record<string, ResponsePlacement> = { stacked: "bottom", split: "right" };

export const responsePanelConfigFor = (placement: ResponsePlacement): ResponsePanelConfig => CONFIGS[placement];
export const isSidePlacement = (placement: ResponsePlacement): boolean => placement === "right";

export function readResponsePlacement(storage: KeyValueStorage | undefined = browserStorage()): ResponsePlacement {
  const stored = readKey(storage, RESPONSE_PLACEMENT_KEY);
  if (stored !== null && Object.hasOwn(STORED, stored)) return STORED[stored]!;
  const earlier = readKey(storage, EARLIER_LAYOUT_KEY);
  if (earlier !== null && Object.hasOwn(EARLIER, earlier)) return EARLIER[earlier]!;
  return "bottom";
}

export function writeResponsePlacement(
  placement: ResponsePlacement,
  storage: KeyValueStorage | undefined = browserStorage(),
): void {
  writeKey(storage, RESPONSE_PLACEMENT_KEY, isSidePlacement(placement) ? "right" : "bottom");
}

export function broadcastResponsePlacement(placement: ResponsePlacement): void {
  window.dispatchEvent(new CustomEvent(RESPONSE_LAYOUT_EVENT, { detail: { placement } }));
}
