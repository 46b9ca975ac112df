import type { ResponseSnapshot } from "../request";
import { idleRow, type AutoRequestRow } from "./rows";
import { patchRows, runAutoRequestProject, type AutoRequestRunSteps } from "./runProject";
import type { AutoRequestOutcome } from "./runTarget";
import { autoRequestTargets, type AutoRequestTarget } from "./targets";
import { testTree } from "./testTree";

const targets = autoRequestTargets(
  testTree([{ id: 1, folders: [{ id: 9, requests: [1, 2, 3, 4, 5].map((id) => ({ id })) }] }]),
  1,
);

const answer = (status: number, timeMs = 7): ResponseSnapshot => ({
  status,
  statusText: "S" + status,
  ok: status < 300,
  timeMs,
  sizeBytes: 0,
  headers: {},
  body: "",
  contentType: "",
});

/** A run whose sends the test answers one by one; it records every step it sees. */
function harness(options: { saveFails?: number[] } = {}) {
  let rows: AutoRequestRow[] = [];
  let stopped = false;
  let clock = 0;
  const log: string[] = [];
  const pending: { target: AutoRequestTarget; settle: (outcome: AutoRequestOutcome) => void }[] = [];
  const saved: number[] = [];
  const steps: AutoRequestRunSteps = {
    start: (fresh) => {
      rows = fresh;
      log.push("start");
    },
    update: (id, patch) => {
      rows = patchRows(rows, id, patch);
      log.push(`${id}:${patch.status ?? "message"}`);
    },
    isStopped: () => stopped,
    send: (target) => {
      log.push(`${target.requestId}:send`);
      return new Promise((settle) => pending.push({ target, settle }));
    },
    saveExample: async (target) => {
      log.push(`${target.requestId}:save`);
      if (options.saveFails?.includes(target.requestId)) throw new Error("422");
      saved.push(target.requestId);
    },
    now: () => clock,
  };
  const done = runAutoRequestProject(targets, steps);
  /** Answers the send in flight after `ms` of clock time, and waits until the next one is asked for (or the run ends). */
  const settle = async (outcome: AutoRequestOutcome, ms = 3) => {
    clock += ms;
    pending.shift()!.settle(outcome);
    await Promise.race([done, new Promise<void>((resolve) => setTimeout(resolve, 0))]);
  };
  return {
    done,
    settle,
    stop: () => void (stopped = true),
    rows: () => rows.map((r) => [r.target.requestId, r.status, r.statusCode, r.message, r.durationMs]),
    log,
    saved,
    inFlight: () => pending.map((p) => p.target.requestId),
  };
}

describe("runAutoRequestProject", () => {
  it("sends strictly one at a time, each after the previous answer and example save", async () => {
    const run = harness();
    expect(run.inFlight()).toEqual([1]);
    for (let i = 0; i < 5; i++) await run.settle({ response: answer(200) });
    await run.done;
    expect(run.log.slice(0, 8)).toEqual([
      "start",
      "1:running",
      "1:send",
      "1:success",
      "1:save",
      "2:running",
      "2:send",
      "2:success",
    ]);
    expect(run.saved).toEqual([1, 2, 3, 4, 5]);
  });

  it("on Stop during the first send lets it finish and be saved, and skips the other four", async () => {
    const run = harness();
    run.stop();
    await run.settle({ response: answer(200) });
    await run.done;
    expect(run.rows()).toEqual([
      [1, "success", 200, "S200", 7],
      [2, "skipped", null, "Cancelled", null],
      [3, "skipped", null, "Cancelled", null],
      [4, "skipped", null, "Cancelled", null],
      [5, "skipped", null, "Cancelled", null],
    ]);
    expect(run.saved).toEqual([1]);
  });

  it("marks only the failing row, keeps every answered status a success, and times rows by the clock when the answer has no time", async () => {
    const run = harness({ saveFails: [4] });
    await run.settle({ error: "Missing URL" }, 0);
    await run.settle({ error: "NetworkError: connection refused" }, 40);
    await run.settle({ response: answer(500) });
    await run.settle({ response: answer(404, 0) }, 11);
    await run.settle({ response: answer(204) });
    await run.done;
    expect(run.rows()).toEqual([
      [1, "error", null, "Missing URL", 0],
      [2, "error", null, "NetworkError: connection refused", 40],
      [3, "success", 500, "S500", 7],
      [4, "success", 404, "Response received but example save failed", 11],
      [5, "success", 204, "S204", 7],
    ]);
    expect(run.saved).toEqual([3, 5]);
  });

  it("starts from idle rows, replacing what an earlier run left", async () => {
    let first: AutoRequestRow[] = [];
    await runAutoRequestProject(targets, {
      start: (rows) => void (first = rows),
      update: () => {},
      isStopped: () => true,
      send: async () => ({ error: "never" }),
      saveExample: async () => {},
      now: () => 0,
    });
    expect(first).toEqual(targets.map(idleRow));
  });
});
