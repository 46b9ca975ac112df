import {
  alignHistory,
  freshHistory,
  InputHistory,
  recordEdit,
  redoStep,
  undoStep,
  type UndoHistory,
} from "./inputHistory";

const values = (h: UndoHistory) => h.entries.map((e) => e.value);

describe("undo histories", () => {
  it("merges keystrokes within 500 ms of each other, and not across a pause or without merging", () => {
    let h = freshHistory("");
    h = recordEdit(h, "a", 1, true, 1000);
    h = recordEdit(h, "ab", 2, true, 1400);
    h = recordEdit(h, "abc", 3, true, 1800);
    expect(values(h)).toEqual(["", "abc"]);
    h = recordEdit(h, "abcd", 4, true, 2400);
    h = recordEdit(h, "abcd pasted", 11, false, 2500);
    expect(values(h)).toEqual(["", "abc", "abcd", "abcd pasted"]);
  });

  it("steps back and forth, nothing at either end, and a new edit drops the redo tail", () => {
    let h = recordEdit(recordEdit(freshHistory(""), "a", 1, false, 1), "ab", 2, false, 2);
    h = undoStep(h)!;
    h = undoStep(h)!;
    expect(undoStep(h)).toBeNull();
    h = redoStep(h)!;
    expect(h.entries[h.index]).toEqual({ value: "a", cursor: 1 });
    h = recordEdit(h, "aX", 2, false, 3);
    expect(values(h)).toEqual(["", "a", "aX"]);
    expect(redoStep(h)).toBeNull();
  });

  it.each([
    ["the last entry", ["a", "b", "a"], "a", 2, 3],
    ["an earlier entry", ["a", "b", "c"], "b", 1, 3],
    ["a new value, appended", ["a", "b"], "z", 2, 3],
  ])("aligns with %s", (_what, entries, value, index, length) => {
    const h = alignHistory({ entries: entries.map((v) => ({ value: v, cursor: 0 })), index: 0, lastTs: 0 }, value);
    expect([h.index, h.entries.length]).toEqual([index, length]);
  });

  it("outlives the input under its key and is dropped by prefix", () => {
    const h = recordEdit(InputHistory.historyFor("tab:1:v3:url", "a"), "ab", 2, false, 5);
    InputHistory.storeHistory("tab:1:v3:url", h);
    InputHistory.storeHistory("tab:12:v1:url", freshHistory("x"));
    expect(values(InputHistory.historyFor("tab:1:v3:url", "ab"))).toEqual(["a", "ab"]);
    InputHistory.dropHistories("tab:1:");
    expect(values(InputHistory.historyFor("tab:1:v3:url", "ab"))).toEqual(["ab"]);
    expect(values(InputHistory.historyFor("tab:12:v1:url", "x"))).toEqual(["x"]);
  });
});
