// The body pane's rules: switching the body type, repairing relaxed object literals into JSON,
// and beautifying.
import { prettyJson, stripJsonComments } from "../../foundation";
import { fieldsFromJsonText, fieldsToJsonText } from "../model/body";
import { newBodyField, type BodyType, type KeyValueRow, type RequestDraft } from "../model/draft";

// Under none the fields are those last shown or given by the text, whichever came last.
function fieldsFor(draft: RequestDraft): KeyValueRow[] {
  return draft.bodyType === "json" ? fieldsFromJsonText(draft.body) : draft.bodyFields;
}

/** Whether the JSON text still says what the fields say: the fields were not edited since. */
const textGivesFields = (text: string, fields: KeyValueRow[]) =>
  text.trim() !== "" && fieldsToJsonText(fieldsFromJsonText(text), false) === fieldsToJsonText(fields, false);

/**
 * The change that switching to `target` makes. The JSON text stays in the draft while a form
 * type or none is shown, and comes back byte for byte unless the fields were edited meanwhile;
 * then it is rebuilt from the fields. A form type starts from the fields (one empty field when
 * there are none).
 */
export function switchBodyType(draft: RequestDraft, target: BodyType): Partial<RequestDraft> {
  if (target === draft.bodyType) return { bodyType: target };
  const fields = fieldsFor(draft);
  if (target === "none")
    return draft.bodyType === "json" ? { bodyType: target, bodyFields: fields } : { bodyType: target };
  if (target === "json")
    return textGivesFields(draft.body, fields)
      ? { bodyType: "json" }
      : { bodyType: "json", body: fieldsToJsonText(fields, false) };
  // A text that the fields rebuild byte for byte need not be kept.
  const body = draft.body === fieldsToJsonText(fields, false) ? "" : draft.body;
  return { bodyType: target, body, bodyFields: fields.length > 0 ? fields : [newBodyField()] };
}

// Double-quoted strings are matched first and left alone, so a colon, comma or brace inside one
// (an address, a sentence) is never taken for the literal's own punctuation.
const QUOTED = String.raw`"(?:[^"\\]|\\.)*"`;
const SINGLE_QUOTED_VALUE = new RegExp(QUOTED + String.raw`|:\s*'((?:[^'\\]|\\.)*)'`, "g");
const BARE_KEY = new RegExp(QUOTED + String.raw`|([{,]\s*)([A-Za-z_$][\w$-]*)(\s*:)`, "g");
// A value that opens an object or a list is only stepped into, so its own members are rewritten.
const VALUE_AFTER_COLON = new RegExp(QUOTED + String.raw`|:\s*(` + QUOTED + String.raw`|[{\[]|[^,}\]]*)`, "g");
const KEPT_VALUE = /^(?:"|\[|\{|-?\d+(?:\.\d+)?(?:[eE][+-]?\d+)?$|true$|false$|null$)/;

const quoted = (text: string) => '"' + text.replaceAll("\\", "\\\\").replaceAll('"', '\\"') + '"';

function rewriteRelaxed(text: string): string {
  // Single-quoted values become double-quoted before comments go, so a "//" inside one (an
  // address) is kept as text rather than cutting the rest of the line.
  let out = text.replace(SINGLE_QUOTED_VALUE, (match, inner: string | undefined) =>
    inner === undefined ? match : ": " + quoted(inner),
  );
  out = stripJsonComments(out);
  out = out.replace(BARE_KEY, (match, lead: string | undefined, key: string, colon: string) =>
    lead === undefined ? match : `${lead}"${key}"${colon}`,
  );
  out = out.replace(VALUE_AFTER_COLON, (match, value: string | undefined) => {
    if (value === undefined) return match;
    const trimmed = value.trim();
    if (trimmed === "" || KEPT_VALUE.test(trimmed)) return match;
    // The white space before the next separator stays where it was.
    return ": " + quoted(trimmed) + value.slice(value.trimEnd().length);
  });
  return out;
}

/** Relaxed object-literal text as JSON indented by two spaces, or null when it cannot be repaired. */
export function convertToJson(text: string): string | null {
  if (!text.trim()) return null;
  return prettyJson(text) ?? prettyJson(rewriteRelaxed(text));
}

/** The body indented by two spaces ("{}" for an empty one); unchanged when it does not parse. */
export function beautifyBody(text: string): string {
  return prettyJson(text.trim() ? text : "{}") ?? text;
}

export const CONVERT_FAILED_MESSAGE = "Could not convert — check syntax";
