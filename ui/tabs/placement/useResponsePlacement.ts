// The placement as a component sees it: the given one when there is one, else the stored one,
// following every announced change.
import { useEffect, useState } from "react";
import { readResponsePlacement, subscribeResponsePlacement, type ResponsePlacement } from "./responsePlacement";

export function useResponsePlacement(given?: ResponsePlacement): [ResponsePlacement, (placement: ResponsePlacement) => void] {
  const [placement, setPlacement] = useState<ResponsePlacement>(() => given ?? readResponsePlacement());
  useEffect(() => {
    if (given) setPlacement(given);
  }, [given]);
  useEffect(() => subscribeResponsePlacement(setPlacement), []);
  return [placement, setPlacement];
}
