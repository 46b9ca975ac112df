import { applyDeferredSave, reconcileRows, rowsFromPayload, type EditableVariableRow } from "./panelRows";
import { saveVariableRows, type VariableCalls } from "./saveVariables";

const row = (id: number, name: string, value: string, origName = name, origValue = value): EditableVariableRow => ({
  id,
  name,
  value,
  origName,
  origValue,
});

function recorder() {
  const events: string[] = [];
  const saved: [number, { id: number; name: string; value: string }][] = [];
  const added: EditableVariableRow[] = [];
  return {
    events,
    saved,
    added,
    progress: {
      rowSaved: (formerId: number, s: { id: number; name: string; value: string }) => void saved.push([formerId, s]),
      newRowSaved: (r: EditableVariableRow) => void added.push(r),
      error: (text: string) => void events.push(`error: ${text}`),
      success: (text: string) => void events.push(`success: ${text}`),
    },
  };
}

/** Calls that answer in turn, noting when each starts and ends. */
function fakeCalls(answers: Record<string, unknown> = {}, failOn?: string): VariableCalls & { log: string[] } {
  const log: string[] = [];
  let running = 0;
  const call = async (what: string) => {
    running++;
    log.push(`start ${what}${running > 1 ? " (overlapping)" : ""}`);
    await new Promise((done) => setTimeout(done, 5));
    running--;
    log.push(`end ${what}`);
    if (what === failOn) throw new Error(`refused ${what}`);
    return answers[what] ?? {};
  };
  return {
    log,
    create: (body) => call(`create ${body.name}`),
    update: (body) => call(`update ${body.envId} ${body.name}`),
  };
}

describe("saving the panel's rows", () => {
  it("saves changed rows one after another, skips a blank name, then the new row", async () => {
    const calls = fakeCalls({ "create NEW": { data: { id: "77" } } });
    const r = recorder();
    const rows = [
      row(1, "  ", "x", "a", "a"),
      row(2, " b ", "2", "b", "1"),
      row(3, "same", "s"),
      row(-5, "NEW", "n", "", ""),
    ];
    const ok = await saveVariableRows(
      rows,
      { name: " extra ", value: "e" },
      calls,
      r.progress,
      (e) => String((e as Error).message),
      () => 1000,
    );
    expect(ok).toBe(true);
    expect(calls.log).toEqual([
      "start update 2 b",
      "end update 2 b",
      "start create NEW",
      "end create NEW",
      "start create extra",
      "end create extra",
    ]);
    expect(r.saved).toEqual([
      [2, { id: 2, name: "b", value: "2" }],
      [-5, { id: 77, name: "NEW", value: "n" }],
    ]);
    expect(r.added).toEqual([{ id: -1000, name: "extra", value: "e", origName: "extra", origValue: "e" }]);
    expect(r.events).toEqual(["error: Variable name is required", "success: Variables saved"]);
  });

  it("stops at the first failure; rows before it stay saved and the answer is false", async () => {
    const calls = fakeCalls({}, "update 2 b");
    const r = recorder();
    const rows = [row(1, "a", "new", "a", "old"), row(2, "b", "new", "b", "old"), row(3, "c", "new", "c", "old")];
    expect(await saveVariableRows(rows, { name: "d", value: "" }, calls, r.progress, (e) => (e as Error).message)).toBe(
      false,
    );
    expect(r.saved.map(([id]) => id)).toEqual([1]);
    expect(calls.log.filter((l) => l.startsWith("start"))).toEqual(["start update 1 a", "start update 2 b"]);
    expect(r.events).toEqual(["error: refused update 2 b"]);
  });

  it("a created variable answered without an id keeps its negative id", async () => {
    const r = recorder();
    await saveVariableRows(
      [row(-9, "n", "v", "", "")],
      null,
      fakeCalls({ "create n": { ok: true } }),
      r.progress,
      String,
    );
    expect(r.saved).toEqual([[-9, { id: -9, name: "n", value: "v" }]]);
  });
});

describe("rows of the panel", () => {
  it("loads sorted rows from the payload; nothing from an empty or broken one", () => {
    expect(
      rowsFromPayload('[{"id":5,"name":"b","value":"2"},{"id":2,"name":"a","value":"1"}]').map((r) => r.id),
    ).toEqual([2, 5]);
    expect(rowsFromPayload("")).toEqual([]);
    expect(rowsFromPayload("{oops")).toEqual([]);
  });

  it("applies deferred saves: updates by id or name, creates a new unsaved row once", () => {
    let rows = [row(1, "a", "1"), row(2, "b", "2")];
    rows = applyDeferredSave(rows, { kind: "update", envId: 1, name: "b", value: "x" }, 10);
    expect(rows.map((r) => r.value)).toEqual(["x", "x"]);
    rows = applyDeferredSave(rows, { kind: "create", name: " c ", value: "3" }, 10);
    rows = applyDeferredSave(rows, { kind: "create", name: "c", value: "4" }, 11);
    rows = applyDeferredSave(rows, { kind: "create", name: "  ", value: "5" }, 12);
    expect(rows.slice(2)).toEqual([{ id: -10, name: "c", value: "4", origName: "", origValue: "" }]);
  });

  it("a refresh that echoes our own saves keeps unsaved rows; a change made elsewhere replaces them", () => {
    const current = [row(1, "a", "saved"), row(2, "b", "typed", "b", "old"), row(-3, "n", "v", "", "")];
    const echo = [row(1, "a", "saved"), row(2, "b", "old")];
    expect(reconcileRows(echo, current)).toEqual([
      row(1, "a", "saved"),
      row(2, "b", "typed", "b", "old"),
      row(-3, "n", "v", "", ""),
    ]);
    const elsewhere = [row(1, "a", "changed by someone"), row(2, "b", "old")];
    expect(reconcileRows(elsewhere, current)).toEqual(elsewhere);
  });
});
