import { ServiceError } from "./http/errors.ts";

// Delays and failures that tests ask for through the control interface, per operation name,
// each for the next N calls.
interface Fault {
  remaining: number;
  delayMs: number;
  failStatus: number | null;
  message: string;
}

export class Faults {
  private byOperation = new Map<string, Fault[]>();

  add(
    operation: string,
    fault: { count: number; delayMs?: number; failStatus?: number | null; message?: string },
  ): void {
    const list = this.byOperation.get(operation) ?? [];
    list.push({
      remaining: fault.count,
      delayMs: fault.delayMs ?? 0,
      failStatus: fault.failStatus ?? null,
      message: fault.message ?? "Injected failure.",
    });
    this.byOperation.set(operation, list);
  }

  clear(): void {
    this.byOperation.clear();
  }

  // Takes this call's share of the faults: the delay to wait and the error to fail with.
  take(operation: string): { delayMs: number; failure: ServiceError | null } {
    const list = this.byOperation.get(operation);
    let delayMs = 0;
    let failure: ServiceError | null = null;
    if (!list) return { delayMs, failure };
    for (const fault of list) {
      if (fault.remaining <= 0) continue;
      fault.remaining--;
      delayMs = Math.max(delayMs, fault.delayMs);
      if (fault.failStatus !== null && !failure) failure = new ServiceError(fault.failStatus, fault.message);
    }
    this.byOperation.set(
      operation,
      list.filter((f) => f.remaining > 0),
    );
    return { delayMs, failure };
  }
}
