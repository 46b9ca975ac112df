// A panel size that survives restarts: a number kept as text under its key, always within its
// bounds. A missing, unreadable or non-numeric value gives the default.
import { useCallback, useState } from "react";
import { browserStorage, readKey, writeKey, type KeyValueStorage } from "../../foundation";

export const clampSize = (size: number, min: number, max: number): number => Math.min(max, Math.max(min, size));

export function readPersistedSize(storage: KeyValueStorage | undefined, key: string, fallback: number, min: number, max: number): number {
  const text = readKey(storage, key);
  const stored = text === null || text.trim() === "" ? Number.NaN : Number(text);
  return Number.isFinite(stored) ? clampSize(stored, min, max) : fallback;
}

export function usePersistedSize(
  key: string,
  fallback: number,
  min: number,
  max: number,
  storage: KeyValueStorage | undefined = browserStorage(),
): [number, (size: number) => void] {
  const [size, setShown] = useState(() => readPersistedSize(storage, key, fallback, min, max));
  // Read again when the key or a bound changes (another placement's panel, say).
  const [readFor, setReadFor] = useState({ key, fallback, min, max });
  if (readFor.key !== key || readFor.fallback !== fallback || readFor.min !== min || readFor.max !== max) {
    setReadFor({ key, fallback, min, max });
    setShown(readPersistedSize(storage, key, fallback, min, max));
  }
  const setSize = useCallback(
    (next: number) => {
      if (!Number.isFinite(next)) return;
      const clamped = clampSize(next, min, max);
      setShown(clamped);
      writeKey(storage, key, String(clamped));
    },
    [storage, key, min, max],
  );
  return [size, setSize];
}

