// A refresh that ignores presses for a while after it ran; only its timer ends the wait.
import { useCallback, useEffect, useRef, useState } from "react";

export const REFRESH_COOLDOWN_MS = 5000;

export function useRefreshCooldown(refresh: () => void, cooldownMs = REFRESH_COOLDOWN_MS) {
  const [coolingDown, setCoolingDown] = useState(false);
  const cooling = useRef(false);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);

  useEffect(() => () => void (timer.current !== null && clearTimeout(timer.current)), []);

  const press = useCallback(() => {
    // The ref, not the state: two presses before a re-render still refresh once.
    if (cooling.current) return;
    cooling.current = true;
    setCoolingDown(true);
    refresh();
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = setTimeout(() => {
      timer.current = null;
      cooling.current = false;
      setCoolingDown(false);
    }, cooldownMs);
  }, [refresh, cooldownMs]);

  return { coolingDown, press };
}
