import { readdirSync, readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { keepEnglishStrings } from "./englishKitStrings";

function tables(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return tables(path);
    return entry.name === "intlStrings.mjs" ? [path] : [];
  });
}

const kitTables = ["react-aria", "react-aria-components"].flatMap((name) =>
  tables(resolve(__dirname, "../node_modules", name, "dist")),
);

describe("the kit's string tables keep en-US only", () => {
  test("a table loses the other locales' imports and entries, wherever en-US stands", () => {
    const table = [
      'import $de from "../intl/menu/de-DE.mjs";',
      'import $en from "../intl/menu/en-US.mjs";',
      'import $zh from "../intl/menu/zh-TW.mjs";',
      "var $exports = {};",
      "$exports = {",
      '    "de-DE": $de,',
      '    "en-US": $en,',
      '    "zh-TW": $zh',
      "};",
      "export {$exports as default};",
      "",
    ].join("\n");
    expect(keepEnglishStrings(table)).toBe(
      [
        'import $en from "../intl/menu/en-US.mjs";',
        "var $exports = {};",
        "$exports = {",
        '    "en-US": $en,',
        "};",
        "export {$exports as default};",
        "",
      ].join("\n"),
    );
    expect(keepEnglishStrings("export const x = 1;\n")).toBeNull();
  });

  test("every installed table is cut to its en-US import and entry", () => {
    expect(kitTables.length).toBeGreaterThan(3);
    for (const path of kitTables) {
      const kept = keepEnglishStrings(readFileSync(path, "utf8"));
      expect(kept, path).not.toBeNull();
      expect(kept!.match(/^import /gm), path).toHaveLength(1);
      expect(kept!.match(/^\s*"[a-z]{2}-[A-Z]{2}":/gm), path).toEqual([expect.stringContaining('"en-US":')]);
    }
  });
});
