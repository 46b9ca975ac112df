import { safeFileName } from "./safeFileName";

describe("safeFileName", () => {
  it.each([
    ["billing-api-docs.html", "billing-api-docs.html"],
    ["../../etc/passwd", "....etcpasswd"],
    ["a\\b/c", "abc"],
    ["tab\there\nnew\u0000nul\u007fdel\u0085nel", "tabherenewnuldelnel"],
    ["..", "untitled"],
    ["/", "untitled"],
    ["  spaced name  ", "  spaced name  "],
    ["ünïcödé 名前.json", "ünïcödé 名前.json"],
  ])("%j → %j", (name, safe) => expect(safeFileName(name)).toBe(safe));
});
