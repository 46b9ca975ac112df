// The body as the Response view shows it: two-space JSON when it reads as (loose) JSON,
// whatever the content type says; otherwise the text unchanged.
import { prettyJson } from "../../foundation";

export interface FormattedBody {
  text: string;
  isJson: boolean;
}

export function formatBody(body: string): FormattedBody {
  if (!body) return { text: "", isJson: false };
  const pretty = prettyJson(body);
  return pretty === null ? { text: body, isJson: false } : { text: pretty, isJson: true };
}
