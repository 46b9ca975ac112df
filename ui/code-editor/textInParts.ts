// A long text reaches a read-only editor in parts, one per task: the first part is drawn at
// once, and keys and frames are answered between the parts instead of after one long stall.
import type { editor } from "monaco-editor/editor/editor.api";

/** Texts from this many characters on go in parts. */
export const IN_PARTS_FROM_CHARS = 96 * 1024;
/** The first part: what a view shows and a little more. */
export const FIRST_PART_CHARS = 16 * 1024;
/** Each later part. */
export const PART_CHARS = 24 * 1024;

/**
 * The text cut into parts that join back to it: a first part of about `first` characters, then
 * parts of about `size`. A cut falls after a line end where one is near; otherwise never between
 * "\r" and "\n" (the editor would read two line ends) nor inside a surrogate pair.
 */
export function textParts(text: string, first = FIRST_PART_CHARS, size = PART_CHARS): string[] {
  const parts: string[] = [];
  let start = 0;
  let want = first;
  while (text.length - start > want) {
    let cut = text.lastIndexOf("\n", start + want - 1) + 1;
    if (cut <= start + want / 2) {
      cut = start + want;
      const before = text.charCodeAt(cut - 1);
      if (before === 13 || (before >= 0xd800 && before <= 0xdbff)) cut--;
    }
    parts.push(text.slice(start, cut));
    start = cut;
    want = size;
  }
  parts.push(text.slice(start));
  return parts;
}

/** Runs a function in a later task; gives its cancel. */
export type Later = (run: () => void) => () => void;

// After the next frame, so each part's change is drawn and input is taken between parts.
const afterNextFrame: Later = (run) => {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const frame = requestAnimationFrame(() => {
    timer = setTimeout(run, 0);
  });
  return () => {
    cancelAnimationFrame(frame);
    clearTimeout(timer);
  };
};

/**
 * Puts `text` into a read-only editor: whole when it is short, else the first part now and each
 * next part at the end of the model a task later (edits of the model leave no undo steps).
 * `done` hears when the whole text is in. Gives the cancel, which leaves the model as far as it
 * got, or null when the text went in whole at once.
 */
export function putText(
  target: editor.IStandaloneCodeEditor,
  text: string,
  done: () => void,
  later: Later = afterNextFrame,
): (() => void) | null {
  if (text.length < IN_PARTS_FROM_CHARS) {
    target.setValue(text);
    done();
    return null;
  }
  // A text this long always makes more than one part.
  const parts = textParts(text);
  target.setValue(parts[0]!);
  let next = 1;
  let cancel: () => void = () => undefined;
  const step = () => {
    const model = target.getModel();
    if (!model) return;
    const line = model.getLineCount();
    const column = model.getLineMaxColumn(line);
    model.applyEdits([
      {
        range: { startLineNumber: line, startColumn: column, endLineNumber: line, endColumn: column },
        text: parts[next]!,
      },
    ]);
    next++;
    if (next < parts.length) cancel = later(step);
    else done();
  };
  cancel = later(step);
  return () => cancel();
}
