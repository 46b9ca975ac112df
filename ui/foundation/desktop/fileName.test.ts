import { safeFileName } from "./fileName";

test.each<[string, string]>([
  ["Shop API", "Shop API"],
  ["../../.config/autostart/x", ".....configautostartx"],
  ["C:\\Users\\me", "C:Usersme"],
  ["line\nbreak\ttab\u0000nul\u007fdel\u009bcsi", "linebreaktabnuldelcsi"],
  ["  padded  ", "padded"],
  ["Ünïcödé 名前", "Ünïcödé 名前"],
  ["/", "project"],
  ["..", "project"],
  [" \u0001 ", "project"],
])("safeFileName(%j) = %j", (name, expected) => {
  expect(safeFileName(name, "project")).toBe(expected);
});

test.each<[string, string]>([
  ["billing-api-docs.html", "billing-api-docs.html"],
  ["...", "untitled"],
  ["a\\b/c", "abc"],
])("without a fallback, safeFileName(%j) = %j", (name, expected) => {
  expect(safeFileName(name)).toBe(expected);
});
