// The URL that is sent: references substituted, a scheme put in front, and the query written
// from the enabled parameter rows only.
import type { KeyValueRow } from "../model/draft";
import { ensureUrlScheme, syncUrlFromParams } from "../model/url";
import type { Substitute } from "./variables";

/** Empty text when there is no URL. A text that is no URL comes back for the caller to reject. */
export function buildFinalUrl(url: string, rows: KeyValueRow[], substitute: Substitute): string {
  const withScheme = ensureUrlScheme(substitute(url.trim()));
  if (!withScheme) return "";
  const substituted = rows.map((row) => ({ ...row, key: substitute(row.key), value: substitute(row.value) }));
  return syncUrlFromParams(withScheme, substituted);
}
