// A panel size that survives restarts: stored as text under its key, always within bounds.
import { useCallback, useEffect, useState } from "react";
import { browserStorage, readKey, writeKey } from "../../foundation";

const clamp = (value: number, min: number, max: number) => Math.min(max, Math.max(min, value));

export function readPersistedSize(key: string, fallback: number, min: number, max: number): number {
  const text = readKey(browserStorage(), key);
  const value = text === null || text.trim() === "" ? NaN : Number(text);
  return Number.isFinite(value) ? clamp(value, min, max) : fallback;
}

export function usePersistedSize(
  key: string,
  fallback: number,
  min: number,
  max: number,
): [number, (size: number) => void] {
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
