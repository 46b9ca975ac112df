import { PREVIEW_POLICY, previewDocument } from "../preview/previewDocument";
import { formatByteSize } from "./byteSize";
import { capForDisplay, DISPLAY_CAP_CHARS } from "./displayCap";
import { formatBody } from "./formattedBody";
import { formatLargeBody, printedHead } from "./formatLarge";
import { prettyStrictJson } from "../../foundation";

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
    [
      "comments and trailing commas read, dropped from the view",
      '{"a": 1, // one\n"b": 2,}',
      '{\n  "a": 1,\n  "b": 2\n}',
      true,
    ],
    [
      "number texts as sent",
      '{"big":12345678901234567890,"f":1.0}',
      '{\n  "big": 12345678901234567890,\n  "f": 1.0\n}',
      true,
    ],
    ["text that is no JSON unchanged", "<p>hello</p>", "<p>hello</p>", false],
    ["empty", "", "", false],
  ])("%s", (_, body, text, isJson) => expect(formatBody(body)).toEqual({ text, isJson }));
});

describe("the preview document", () => {
  const policy = `<meta http-equiv="Content-Security-Policy" content="${PREVIEW_POLICY}">`;
  const opening = "<!DOCTYPE html><html><head>" + policy;

  test("the style goes right after the first <head>; a fragment gets a whole document", () => {
    const page = previewDocument("<html><head><title>t</title></head><body><head></head></body></html>", "dark");
    expect(page.startsWith(opening + "<html><head><style>")).toBe(true);
    expect(page).toContain("background:#1e1e1e");
    expect(page.match(/<style>/g)).toHaveLength(1);
    const fragment = previewDocument("<b>hi</b>", "light");
    expect(fragment.startsWith(opening + "<style>")).toBe(true);
    expect(fragment).toMatch(/background:#ffffff.*<\/style><\/head><body><b>hi<\/b><\/body><\/html>$/);
  });

  // Whatever the body's first bytes, the parsed document's head starts with the policy (a meta
  // outside the head is ignored), and the page keeps its own head elements and standards mode.
  const page = '<!DOCTYPE html><html lang="en"><head><title>t</title></head><body><p>x</p></body></html>';
  test.each([
    ["a byte order mark", "\uFEFF" + page],
    ["a no-break space", "\u00A0" + page],
    ["a byte order mark and a line separator", "\uFEFF\u2028" + page],
    ["an abruptly closed comment", "<!--><p>before</p>-->" + page],
    ["a comment closed by --!>", "<!-- c --!><p>before</p>-->" + page],
    ["a three-dash comment", "<!---><p>before</p>-->" + page],
    ["a comment and a newline", "<!-- c -->\n" + page],
    ["a script before its <head>", "<script>fetch('/x')</script><head><title>t</title></head><p>x</p>"],
    ["a script before its doctype", "<script>1</script>" + page],
    ["an uppercase doctype", page.replace("<!DOCTYPE html>", "<!DOCTYPE HTML>")],
    ["no doctype", page.replace("<!DOCTYPE html>", "")],
    ["text before the page", "words" + page],
    ["only text", "just words"],
  ])("the policy heads the document after %s", (_, body) => {
    const built = previewDocument(body, "dark");
    expect(built.split(policy)).toHaveLength(2);
    const parsed = new DOMParser().parseFromString(built, "text/html");
    expect(parsed.head.firstElementChild?.outerHTML).toBe(policy);
    expect(parsed.compatMode).toBe("CSS1Compat");
    expect(parsed.body.textContent).toContain(body.includes("<p>x</p>") ? "x" : "just words");
  });

  test("the page's own head elements and attributes stay where it put them", () => {
    const parsed = new DOMParser().parseFromString(previewDocument(page, "light"), "text/html");
    expect(parsed.title).toBe("t");
    expect(parsed.documentElement.lang).toBe("en");
    expect(parsed.head.querySelector("style")?.textContent).toContain("background:#ffffff");
  });

  test("nothing to preview without a body", () => expect(previewDocument("", "dark")).toBe(""));
});

describe("the one-pass printer of large bodies", () => {
  test.each([
    '{"a":1,"b":[true,false,null],"c":{},"d":[],"e":{"f":"x\\"y,}]"}}',
    ' [ 1 , 2.50 , -3e4 , "\\\\" , { "k" : [ [ ] , { } ] } ] ',
    '"just a string"',
    "12345678901234567890",
    '{"ünï":"😀","nested":[[[{"deep":[1]}]]]}',
  ])("prints %s as the tree printer does", (text) => {
    expect(formatLargeBody(text)).toEqual(formatBody(text));
    expect(prettyStrictJson(text.trim()).text).toBe(formatBody(text).text);
  });

  test("a guess first when the text looks like JSON; settled by the whole text", () => {
    const guesses: unknown[] = [];
    expect(formatLargeBody('{"a": 1, // x\n}', (g) => guesses.push(g))).toEqual({
      text: '{\n  "a": 1\n}',
      isJson: true,
    });
    expect(guesses).toHaveLength(1);
    expect(formatLargeBody("<p>", (g) => guesses.push(g))).toEqual({ text: "<p>", isJson: false });
    expect(guesses).toHaveLength(1);
  });

  test("a body past the cap is printed only as far as shown, cut at a line end, with a note", () => {
    const items = Array.from({ length: 40_000 }, (_, i) => ({ id: i, name: "item " + i, tags: ["a", "b"] }));
    const body = JSON.stringify(items);
    const whole = formatBody(body).text;
    const shown = formatLargeBody(body);
    expect(shown.isJson).toBe(true);
    const [head, note] = shown.text.split("\n\n… ");
    expect(whole.startsWith(head + "\n")).toBe(true);
    expect(head!.length).toBeLessThanOrEqual(DISPLAY_CAP_CHARS + 65536);
    expect(note).toMatch(/^the rest of this \d+\.\d\d MB body is not shown here; Raw shows it whole\.$/);
  });

  test("the head printed from a body's first part is the whole body's head, or none", () => {
    const items = Array.from({ length: 40_000 }, (_, i) => ({ id: i, name: "item " + i, tags: ["a", "b"] }));
    const body = "  " + JSON.stringify(items);
    const whole = formatLargeBody(body);
    // Parts cut inside a string, a number and between tokens all print what the whole does.
    for (const cut of [body.indexOf('"item 30000"') + 3, body.indexOf("29999") + 2, body.indexOf("},{", 1_000_000)])
      expect(printedHead(body.slice(0, cut), body.length, false)).toEqual(whole);
    // A first part that ends before the view's share of it is printed gives no guess.
    expect(printedHead(body.slice(0, 100_000), body.length, false)).toBeNull();
    expect(printedHead("<html>" + "x".repeat(1_000_000), 2_000_000, false)).toBeNull();
  });

  test("loose JSON and other text take the ordinary way", () => {
    expect(formatLargeBody('{"a":1,}')).toEqual({ text: '{\n  "a": 1\n}', isJson: true });
    expect(formatLargeBody("null")).toEqual(formatBody("null"));
    expect(formatLargeBody("<html>")).toEqual({ text: "<html>", isJson: false });
  });
});

test("a very large text is cut at a line end with a note of what is left", () => {
  const line = "x".repeat(99) + "\n";
  const text = line.repeat(Math.ceil((DISPLAY_CAP_CHARS * 1.5) / 100));
  const shown = capForDisplay(text);
  const [head, note] = shown.split("\n\n… ");
  expect(text.startsWith(head + "\n")).toBe(true);
  expect(head!.length).toBeLessThanOrEqual(DISPLAY_CAP_CHARS);
  expect(note).toMatch(/^the rest of this \d+\.\d\d (KB|MB) body is not shown here; Raw shows it whole\.$/);
  expect(capForDisplay("small")).toBe("small");
});
