// The display store keeps a shortened copy of each response (long bodies cut, JSON re-printed,
// credential headers masked on disk). What an example keeps must be the answer that arrived:
// the answers of this run are remembered beside their stored copies, and copies read back
// from disk are known as such, so that one can never pass for the whole answer.
import { MASK, type StoredResponseInfo } from "../../foundation";
import { TRUNCATION_MARK } from "./displayEntry";

export const CUT_COPY_LEFT =
  "Only the shortened copy of this response is left since the restart: its body was cut for storage. Send the request again to save it as an example.";
export const MASKED_COPY_LEFT =
  "Only the stored copy of this response is left since the restart: its credential headers are hidden. Send the request again to save it as an example.";

const wholeOfCopy = new WeakMap<StoredResponseInfo, StoredResponseInfo>();
const readBack = new WeakSet<StoredResponseInfo>();

/** The answer behind a response, when that response is a stored copy made in this run. */
const wholeOf = (response: StoredResponseInfo) => wholeOfCopy.get(response) ?? response;

/** Notes that the store keeps `copy` for `response` (itself a copy, or the answer). */
export function rememberWhole(copy: StoredResponseInfo, response: StoredResponseInfo): void {
  if (copy !== response) wholeOfCopy.set(copy, wholeOf(response));
}

/** Notes responses read back from disk: no whole answer stands behind them. */
export function markReadBack(responses: Iterable<StoredResponseInfo | null>): void {
  for (const response of responses) if (response) readBack.add(response);
}

export type WholeResponse = { ok: true; response: StoredResponseInfo } | { ok: false; message: string };

/** The whole answer behind a shown response, or why only a shortened copy is left. */
export function wholeResponse(shown: StoredResponseInfo): WholeResponse {
  const whole = wholeOf(shown);
  if (!readBack.has(whole)) return { ok: true, response: whole };
  if (whole.body.endsWith(TRUNCATION_MARK)) return { ok: false, message: CUT_COPY_LEFT };
  if (Object.values(whole.headers).some((value) => value.includes(MASK)))
    return { ok: false, message: MASKED_COPY_LEFT };
  return { ok: true, response: whole };
}
