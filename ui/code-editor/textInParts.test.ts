// @vitest-environment node
import type { IRange, editor } from "monaco-editor/editor/editor.api";
import { IN_PARTS_FROM_CHARS, putText, textParts } from "./textInParts";

const lines = (count: number, width: number) =>
  Array.from({ length: count }, (_, i) => String(i).padEnd(width, "x") + "\n").join("");

describe("textParts", () => {
  test.each<[string, string, number, number]>([
    ["short lines", lines(200, 30), 100, 300],
    ["one long line", "y".repeat(5_000), 100, 300],
    ["CRLF line ends", Array.from({ length: 300 }, (_, i) => `row ${i}\r\n`).join(""), 64, 128],
    ["no line end near the cut", "z".repeat(1_000) + "\n" + "w".repeat(3_000), 256, 512],
    ["astral characters", "😀".repeat(2_000), 101, 301],
    ["shorter than one part", "tiny\ntext", 100, 300],
  ])("%s: the parts join back to the text and no cut splits a pair", (_, text, first, size) => {
    const parts = textParts(text, first, size);
    expect(parts.join("")).toBe(text);
    for (const part of parts.slice(0, -1)) {
      expect(part.length).toBeGreaterThan(0);
      expect(part.length).toBeLessThanOrEqual(Math.max(first, size));
      const last = part.charCodeAt(part.length - 1);
      expect(last === 13 || (last >= 0xd800 && last <= 0xdbff)).toBe(false);
    }
  });

  test("cuts after a line end when one is near", () => {
    const parts = textParts(lines(100, 19), 50, 100);
    for (const part of parts) expect(part.endsWith("\n")).toBe(true);
    expect(parts[0]!.length).toBeLessThanOrEqual(50);
  });
});

/** An editor whose model only grows at its end, as the parts are put in. */
function fakeEditor() {
  let text = "";
  const edits: string[] = [];
  const model = {
    getLineCount: () => text.split("\n").length,
    getLineMaxColumn: (line: number) => text.split("\n")[line - 1]!.length + 1,
    applyEdits: (changes: { range: IRange; text: string }[]) => {
      const [change] = changes;
      const end = { line: model.getLineCount(), column: model.getLineMaxColumn(model.getLineCount()) };
      expect(change!.range).toEqual({
        startLineNumber: end.line,
        startColumn: end.column,
        endLineNumber: end.line,
        endColumn: end.column,
      });
      edits.push(change!.text);
      text += change!.text;
    },
  };
  let gone = false;
  const target = {
    setValue: (value: string) => void (text = value),
    getModel: () => (gone ? null : model),
  } as unknown as editor.IStandaloneCodeEditor;
  return { target, text: () => text, edits, dispose: () => void (gone = true) };
}

/** A `later` that runs only when told to. */
function manualLater() {
  const queue: (() => void)[] = [];
  const later = (run: () => void) => {
    queue.push(run);
    return () => void queue.splice(queue.indexOf(run) >>> 0, 1);
  };
  const runAll = () => {
    while (queue.length) queue.shift()!();
  };
  return { later, queue, runAll };
}

describe("putText", () => {
  const long = lines(IN_PARTS_FROM_CHARS / 20, 40);

  test("a short text goes in whole at once", () => {
    const { target, text } = fakeEditor();
    const { later, queue } = manualLater();
    const done = vi.fn();
    putText(target, "short", done, later);
    expect(text()).toBe("short");
    expect(done).toHaveBeenCalledTimes(1);
    expect(queue).toHaveLength(0);
  });

  test("a long text shows its first part at once, then grows to the whole text, then says so", () => {
    const { target, text, edits } = fakeEditor();
    const { later, queue, runAll } = manualLater();
    const done = vi.fn();
    putText(target, long, done, later);
    expect(text().length).toBeLessThan(long.length);
    expect(long.startsWith(text())).toBe(true);
    expect(queue).toHaveLength(1);
    expect(done).not.toHaveBeenCalled();
    runAll();
    expect(text()).toBe(long);
    expect(edits.length).toBeGreaterThan(1);
    expect(done).toHaveBeenCalledTimes(1);
  });

  test("the cancel stops the parts where they are; an editor gone stops them too", () => {
    const stopped = fakeEditor();
    const first = manualLater();
    const cancel = putText(stopped.target, long, vi.fn(), first.later);
    first.queue.shift()!();
    const shown = stopped.text();
    cancel!();
    first.runAll();
    expect(stopped.text()).toBe(shown);

    const gone = fakeEditor();
    const second = manualLater();
    const done = vi.fn();
    putText(gone.target, long, done, second.later);
    gone.dispose();
    second.runAll();
    expect(done).not.toHaveBeenCalled();
  });
});
