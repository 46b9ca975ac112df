// A run of one project: strictly one request after another, each waiting for the answer and
// the example save of the one before. Stop lets the request in flight finish (its example is
// saved) and skips every later one.
import type { ResponseSnapshot } from "../request";
import type { AutoRequestOutcome } from "./runTarget";
import { idleRow, type AutoRequestRow } from "./rows";
import type { AutoRequestTarget } from "./targets";

export const CANCELLED_MESSAGE = "Cancelled";
export const EXAMPLE_SAVE_FAILED_MESSAGE = "Response received but example save failed";

export type RowPatch = Partial<Omit<AutoRequestRow, "target">>;

export interface AutoRequestRunSteps {
  /** Shows and stores the fresh rows the run starts from. */
  start(rows: AutoRequestRow[]): void;
  /** Merges the patch into the latest row of that request and stores the rows. */
  update(requestId: number, patch: RowPatch): void;
  isStopped(): boolean;
  send(target: AutoRequestTarget): Promise<AutoRequestOutcome>;
  saveExample(target: AutoRequestTarget, response: ResponseSnapshot): Promise<unknown>;
  /** A monotonic clock in milliseconds. */
  now(): number;
}

export async function runAutoRequestProject(
  targets: readonly AutoRequestTarget[],
  steps: AutoRequestRunSteps,
): Promise<void> {
  steps.start(targets.map(idleRow));
  for (const target of targets) {
    const id = target.requestId;
    if (steps.isStopped()) {
      steps.update(id, { status: "skipped", message: CANCELLED_MESSAGE });
      continue;
    }
    steps.update(id, { status: "running", message: null, statusCode: null, durationMs: null });
    const started = steps.now();
    const outcome = await steps.send(target);
    const elapsed = steps.now() - started;
    if ("error" in outcome) {
      steps.update(id, { status: "error", message: outcome.error, durationMs: elapsed });
      continue;
    }
    const { response } = outcome;
    // Every answered status counts: a 500 is an outcome the user wants to keep.
    steps.update(id, {
      status: "success",
      statusCode: response.status,
      message: response.statusText,
      durationMs: response.timeMs !== 0 ? response.timeMs : elapsed,
    });
    try {
      await steps.saveExample(target, response);
    } catch {
      steps.update(id, { message: EXAMPLE_SAVE_FAILED_MESSAGE });
    }
  }
}

/** The rows with one request's row merged with the patch. */
export function patchRows(rows: readonly AutoRequestRow[], requestId: number, patch: RowPatch): AutoRequestRow[] {
  return rows.map((row) => (row.target.requestId === requestId ? { ...row, ...patch } : row));
}
