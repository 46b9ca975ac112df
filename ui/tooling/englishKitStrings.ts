// The interface is English only, yet the component kit's string tables import every locale it
// ships (some thirty per table) into the first script. This build step keeps only en-US; the kit
// falls back to en-US for any other locale, so what the page shows does not change.
import type { Plugin } from "vite";

const KEPT_LOCALE = "en-US";
const STRING_TABLE = /\/node_modules\/react-aria(-components)?\/dist\/.*\/intlStrings\.mjs$/;
const LOCALE_IMPORT = /^import (\S+) from "[^"]*\/([a-z]{2}-[A-Z]{2})\.mjs";\r?\n/gm;

/** The table's text with every locale but en-US left out, or null when it names no locale. */
export function keepEnglishStrings(code: string): string | null {
  const dropped: string[] = [];
  const kept = code.replace(LOCALE_IMPORT, (line, name: string, locale: string) => {
    if (locale === KEPT_LOCALE) return line;
    dropped.push(name);
    return "";
  });
  if (dropped.length === 0) return null;
  const names = new Set(dropped);
  return kept.replace(/^\s*"[a-z]{2}-[A-Z]{2}": (\S+?),?\r?\n/gm, (entry, name: string) =>
    names.has(name) ? "" : entry,
  );
}

export function englishKitStrings(): Plugin {
  return {
    name: "quvo-english-kit-strings",
    apply: "build",
    transform(code, id) {
      if (!STRING_TABLE.test(id)) return null;
      const kept = keepEnglishStrings(code);
      return kept === null ? null : { code: kept, map: null };
    },
  };
}
