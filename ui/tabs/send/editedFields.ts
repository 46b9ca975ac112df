// A saved request's save sends only what this user changed since the tab's baseline: the
// service's update keeps every field it is not sent, so a teammate's change to any other field
// survives, and a field both changed takes this user's value.
import { requestPayloadFromDraft, type RequestDraft, type RequestPayload } from "../../request";

// Fields that only mean something together travel together: the query lives in both the URL and
// the params, the body text is read by its type, and the auth fields describe one scheme.
const FIELD_GROUPS: readonly (readonly (keyof RequestPayload)[])[] = [
  ["name"],
  ["method"],
  ["url", "params"],
  ["body_type", "body"],
  ["headers"],
  ["auth_type", "auth", "auth_send"],
];

/** The name a save gives a request: trimmed, never blank. */
export const savedName = (draft: RequestDraft): string => draft.name.trim() || "Untitled request";

const payloadOf = (draft: RequestDraft): RequestPayload =>
  requestPayloadFromDraft({ ...draft, name: savedName(draft) });

/** Without a baseline nothing is known to be unchanged, so everything is sent. */
export function editedRequestFields(draft: RequestDraft, baseline: RequestDraft | undefined): Partial<RequestPayload> {
  const mine = payloadOf(draft);
  if (!baseline) return mine;
  const base = payloadOf(baseline);
  const edited: Partial<RequestPayload> = {};
  for (const group of FIELD_GROUPS) {
    if (group.every((field) => mine[field] === base[field])) continue;
    for (const field of group) edited[field] = mine[field];
  }
  return edited;
}
