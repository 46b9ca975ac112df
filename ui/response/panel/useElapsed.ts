// The running send's elapsed time, in steps of 100 ms; 0 when not running.
import { useEffect, useState } from "react";

export const ELAPSED_STEP_MS = 100;

export function useElapsed(running: boolean): number {
  const [elapsed, setElapsed] = useState(0);
  useEffect(() => {
    setElapsed(0);
    if (!running) return;
    const started = Date.now();
    const timer = setInterval(
      () => setElapsed(Math.floor((Date.now() - started) / ELAPSED_STEP_MS) * ELAPSED_STEP_MS),
      ELAPSED_STEP_MS,
    );
    return () => clearInterval(timer);
  }, [running]);
  return running ? elapsed : 0;
}

export const elapsedLabel = (ms: number) => `Loading ${(ms / 1000).toFixed(1)}s`;
