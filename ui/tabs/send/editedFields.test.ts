import { newRequestDraft, requestPayloadFromDraft, type RequestDraft } from "../../request";
import { editedRequestFields } from "./editedFields";

const base: RequestDraft = { ...newRequestDraft("List users"), url: "http://h/users" };
const header = { id: "h1", key: "X-A", value: "1", enabled: true };

// The base is what the tab started from; the service may since hold a teammate's change to
// any field: only what this user changed is sent, so the rest stays the service's.
test.each<[string, Partial<RequestDraft>, string[]]>([
  ["nothing edited", {}, []],
  ["only the URL", { url: "http://h/people" }, ["url", "params"]],
  ["a query typed into the URL carries its params", { url: "http://h/users?a=1" }, ["url", "params"]],
  ["the name, which a teammate may also have changed, keeps this user's value", { name: "Mine" }, ["name"]],
  ["a name that differs only in spaces is no edit", { name: "  List users " }, []],
  ["the method", { method: "POST" }, ["method"]],
  ["a header", { headers: [header] }, ["headers"]],
  ["the body goes with its type", { bodyType: "json", body: '{"a":1}' }, ["body_type", "body"]],
  ["a token goes with its scheme", { authType: "bearer", authToken: "t" }, ["auth_type", "auth", "auth_send"]],
])("%s", (_name, edit, fields) => {
  const draft = { ...base, ...edit };
  const sent = editedRequestFields(draft, base);
  expect(Object.keys(sent).sort()).toEqual([...fields].sort());
  const full = requestPayloadFromDraft({ ...draft, name: draft.name.trim() });
  for (const field of fields) expect(sent[field as keyof typeof sent]).toBe(full[field as keyof typeof full]);
});

test('without a baseline every field is sent, a blank name as "Untitled request"', () => {
  const draft = { ...base, name: " " };
  expect(editedRequestFields(draft, undefined)).toEqual(
    requestPayloadFromDraft({ ...draft, name: "Untitled request" }),
  );
});
