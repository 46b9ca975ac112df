import { previewDocument } from "../preview/previewDocument";
import { formatByteSize } from "./byteSize";
import { formatBody } from "./formattedBody";

test.each([
  [0, "0 B"],
  [1023, "1023 B"],
  [1024, "1.00 KB"],
  [1536, "1.50 KB"],
  [1048575, "1024.00 KB"],
  [1048576, "1.00 MB"],
  [5 * 1024 * 1024 + 512 * 1024, "5.50 MB"],
])("formatByteSize(%i) is %s", (bytes, text) => expect(formatByteSize(bytes)).toBe(text));

describe("the formatted body", () => {
  test.each([
    ["JSON whatever the content type", '{"a":1,"b":[true]}', '{\n  "a": 1,\n  "b": [\n    true\n  ]\n}', true],
    ["comments and trailing commas read, dropped from the view", '{"a": 1, // one\n"b": 2,}', '{\n  "a": 1,\n  "b": 2\n}', true],
    ["number texts as sent", '{"big":12345678901234567890,"f":1.0}', '{\n  "big": 12345678901234567890,\n  "f": 1.0\n}', true],
    ["text that is no JSON unchanged", "<p>hello</p>", "<p>hello</p>", false],
    ["empty", "", "", false],
  ])("%s", (_, body, text, isJson) => expect(formatBody(body)).toEqual({ text, isJson }));
});

describe("the preview document", () => {
  test("the style goes right after the first <head>; a fragment gets a whole document", () => {
    const page = previewDocument("<html><head><title>t</title></head><body><head></head></body></html>", "dark");
    expect(page.startsWith("<html><head><style>")).toBe(true);
    expect(page).toContain("background:#1e1e1e");
    expect(page.match(/<style>/g)).toHaveLength(1);
    const fragment = previewDocument("<b>hi</b>", "light");
    expect(fragment).toMatch(/^<!DOCTYPE html><html><head><style>.*background:#ffffff.*<\/style><\/head><body><b>hi<\/b><\/body><\/html>$/);
  });

  test("nothing to preview without a body", () => expect(previewDocument("", "dark")).toBe(""));
});
