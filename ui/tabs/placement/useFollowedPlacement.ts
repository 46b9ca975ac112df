// The placement as the toggle shows it: the given one when there is one, else the stored one,
// following every change announced on the window.
import { useEffect, useState } from "react";
import { RESPONSE_LAYOUT_EVENT, readResponsePlacement, type ResponsePlacement } from "./responsePlacement";

export function useFollowedPlacement(
  given?: ResponsePlacement,
): [ResponsePlacement, (placement: ResponsePlacement) => void] {
  const [placement, setPlacement] = useState<ResponsePlacement>(() => given ?? readResponsePlacement());
  useEffect(() => {
    if (given) setPlacement(given);
  }, [given]);
  useEffect(() => {
    const follow = (event: Event) => {
      const next = (event as CustomEvent<{ placement?: unknown } | null>).detail?.placement;
      if (next === "bottom" || next === "right") setPlacement(next);
    };
    window.addEventListener(RESPONSE_LAYOUT_EVENT, follow);
    return () => window.removeEventListener(RESPONSE_LAYOUT_EVENT, follow);
  }, []);
  return [placement, setPlacement];
}
