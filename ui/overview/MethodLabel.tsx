import { methodClass, methodLabel } from "../request";
import type { ServiceRequest } from "../service";

/** A request's method in its colour, right-aligned in a 44-pixel column. */
export function MethodLabel({ request }: { request: ServiceRequest }) {
  const method = methodLabel(request.method);
  return (
    <span className={`w-11 shrink-0 text-right font-mono text-[11px] font-semibold ${methodClass(method)}`}>
      {method}
    </span>
  );
}
