// The formatted body of a large response, in the worker: strict JSON goes through the one-pass
// printer; anything else takes the loose reading (comments, trailing commas) or stays as it is.
import { formatBody, type FormattedBody } from "./formattedBody";
import { prettyStrictJson } from "./strictPretty";

function readsAsStrictJson(text: string): boolean {
  try {
    return JSON.parse(text) !== null;
  } catch {
    return false;
  }
}

export function formatLargeBody(body: string): FormattedBody {
  if (body.trim() && readsAsStrictJson(body)) return { text: prettyStrictJson(body.trim()), isJson: true };
  return formatBody(body);
}
