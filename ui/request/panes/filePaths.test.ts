// @vitest-environment node
import type { KeyValueRow } from "../model/draft";
import {
  FilePathMemory,
  attachRememberedPaths,
  carryFilePaths,
  fileBaseName,
  missingFileError,
  rememberFilePath,
  rememberedFilePath,
} from "./filePaths";

const file = (key: string, value = "", filePath?: string, extra: Partial<KeyValueRow> = {}): KeyValueRow => ({
  id: key || "blank",
  key,
  value,
  enabled: true,
  fieldType: "file",
  ...(filePath === undefined ? {} : { filePath }),
  ...extra,
});
const text = (key: string, value: string): KeyValueRow => ({ id: key, key, value, enabled: true, fieldType: "text" });

beforeEach(() => FilePathMemory.clear());

test.each<[string, string]>([
  ["/home/u/report.pdf", "report.pdf"],
  ["C:\\Users\\u\\a b.png", "a b.png"],
  ["mixed\\dir/x.txt", "x.txt"],
  ["plain", "plain"],
  ["/trailing/", "/trailing/"],
  ["", "file"],
])("the base name of %j is %j", (path, name) => {
  expect(fileBaseName(path)).toBe(name);
});

describe("remembered paths", () => {
  test("stored trimmed by request and trimmed key; blank key, path or request id stores nothing", () => {
    rememberFilePath(7, file(" doc "), "  /tmp/d.pdf ");
    rememberFilePath(7, file("  "), "/tmp/blank-key");
    rememberFilePath(7, file("other"), "   ");
    rememberFilePath(undefined, file("doc"), "/tmp/unsaved");
    expect(FilePathMemory.get(7, "doc")).toBe("/tmp/d.pdf");
    expect(rememberedFilePath(7, file("other"))).toBeUndefined();
    expect(rememberedFilePath(8, file("doc"))).toBeUndefined();
    expect(rememberedFilePath(undefined, file("doc"))).toBeUndefined();
    // A text field never takes a remembered path; a field's own path wins.
    expect(rememberedFilePath(7, text("doc", ""))).toBeUndefined();
    expect(rememberedFilePath(7, file("doc", "", " /own "))).toBe("/own");
  });

  test("attached to file fields with the base name as value when it is blank", () => {
    rememberFilePath(3, file("a"), "/x/a.png");
    rememberFilePath(3, file("b"), "/x/b.png");
    const fields = [file("a"), file("b", " kept.png "), text("a", "t"), file("c")];
    expect(attachRememberedPaths(3, fields).map((f) => [f.key, f.value, f.filePath])).toEqual([
      ["a", "a.png", "/x/a.png"],
      ["b", "kept.png", "/x/b.png"],
      ["a", "t", undefined],
      ["c", "", undefined],
    ]);
  });
});

test("carried paths go to pathless file fields of the same trimmed key only", () => {
  const previous = [file(" a ", "a.bin", "/p/a.bin"), file("b", "", "  "), text("t", "v"), file("c", "", "/p/c.bin")];
  const next = [file("a"), file("b"), file("c", "", "/already"), text("a", "x"), file("d")];
  expect(carryFilePaths(previous, next).map((f) => [f.key, f.value, f.filePath])).toEqual([
    ["a", "a.bin", "/p/a.bin"],
    ["b", "", undefined],
    ["c", "", "/already"],
    ["a", "x", undefined],
    ["d", "", undefined],
  ]);
});

describe("missing file", () => {
  const message = (name: string) =>
    `Cannot send file "${name}": click Browse and select the file on your computer (only the file name is stored on the server).`;
  test.each<[string, KeyValueRow[], string | undefined]>([
    ["named by its value", [file("upload", " photo.jpg ")], message("photo.jpg")],
    ["else by its key", [file(" upload ")], message("upload")],
    ["the first of several", [file("ok", "", "/p"), file("one"), file("two")], message("one")],
    ["a disabled field never blocks", [file("off", "", undefined, { enabled: false })], undefined],
    ["a blank key never blocks", [file("  ", "x.png")], undefined],
    ["a text field never blocks", [text("t", "")], undefined],
  ])("%s", (_what, fields, expected) => {
    expect(missingFileError(fields)).toBe(expected);
  });
});
