// Stand-in for the tabs' placement module (same names and behaviour) until it lands here;
// removed once the tabs' own is merged.
import { useCallback, useEffect, useState } from "react";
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
  bottom: { direction: "vertical", defaultSize: 320, minSize: 140, maxSize: 720, storageKey: "quvo-pm-response-height" },
  right: { direction: "horizontal", defaultSize: 440, minSize: 380, maxSize: 900, storageKey: "quvo-pm-response-width" },
};
const STORED = new Map<string, ResponsePlacement>([
  ["bottom", "bottom"],
  ["right", "right"],
  ["top", "bottom"],
  ["left", "right"],
  ["stacked", "bottom"],
  ["split", "right"],
]);
const EARLIER = new Map<string, ResponsePlacement>([
  ["stacked", "bottom"],
  ["split", "right"],
]);

export const responsePanelConfigFor = (placement: ResponsePlacement): ResponsePanelConfig => CONFIGS[placement];
export const isSidePlacement = (placement: ResponsePlacement): boolean => placement === "right";

export function readResponsePlacement(storage: KeyValueStorage | undefined = browserStorage()): ResponsePlacement {
  return STORED.get(readKey(storage, RESPONSE_PLACEMENT_KEY) ?? "") ?? EARLIER.get(readKey(storage, EARLIER_LAYOUT_KEY) ?? "") ?? "bottom";
}

export function writeResponsePlacement(placement: ResponsePlacement, storage: KeyValueStorage | undefined = browserStorage()): void {
  writeKey(storage, RESPONSE_PLACEMENT_KEY, isSidePlacement(placement) ? "right" : "bottom");
}

export function broadcastResponsePlacement(placement: ResponsePlacement): void {
  window.dispatchEvent(new CustomEvent(RESPONSE_LAYOUT_EVENT, { detail: { placement } }));
}

const clamp = (value: number, min: number, max: number) => Math.min(max, Math.max(min, value));

export function readPersistedSize(key: string, fallback: number, min: number, max: number): number {
  const text = readKey(browserStorage(), key);
  const value = text === null || text.trim() === "" ? NaN : Number(text);
  return Number.isFinite(value) ? clamp(value, min, max) : fallback;
}

export function usePersistedSize(key: string, fallback: number, min: number, max: number): [number, (size: number) => void] {
  const [size, setSizeState] = useState(() => readPersistedSize(key, fallback, min, max));
  useEffect(() => setSizeState(readPersistedSize(key, fallback, min, max)), [key, fallback, min, max]);
  const setSize = useCallback(
    (next: number) => {
      const bounded = clamp(next, min, max);
      setSizeState(bounded);
      writeKey(browserStorage(), key, String(bounded));
    },
    [key, min, max],
  );
  return [size, setSize];
}
