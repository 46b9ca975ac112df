import { memoryStorage } from "../testing";
import type { StoredResponseInfo } from "../../foundation";
import { createResponseDisplay } from "./responseDisplay";
import { CUT_COPY_LEFT, MASKED_COPY_LEFT, wholeResponse } from "./wholeResponse";

const KEY = "member:0912/request:1";
const answer = (body: string, headers: Record<string, string> = {}): StoredResponseInfo => ({
  status: 200,
  statusText: "OK",
  ok: true,
  timeMs: 1,
  sizeBytes: body.length,
  headers,
  body,
  contentType: "application/json",
});
const longJson = JSON.stringify({ users: Array.from({ length: 900 }, (_, id) => ({ id, name: `user ${id}` })) });
const session = { "set-cookie": "sid=abc; HttpOnly", "x-session-id": "s-42", "content-type": "application/json" };

test("in the run it arrived, the stored copy of an answer stands for the whole answer, through every rewrite", () => {
  const store = createResponseDisplay({ storage: memoryStorage() });
  const sent = answer(longJson, session);
  store.getState().setEntry(KEY, { response: sent });
  const copy = store.getState().getEntry(KEY)!.response!;
  expect(copy.body).toMatch(/truncated for storage\]$/);
  expect(wholeResponse(copy)).toEqual({ ok: true, response: sent });

  // The shown copy written back (a failed request recorded, the tab left) keeps its answer.
  store.getState().setEntry(KEY, { response: copy, failedRequest: { method: "GET", url: "http://h/" } });
  store.getState().setEntry(KEY, { cancelled: false });
  expect(wholeResponse(store.getState().getEntry(KEY)!.response!)).toEqual({ ok: true, response: sent });
  // An answer that was never shortened is its own whole.
  const small = answer('{"a":1}');
  expect(wholeResponse(small)).toEqual({ ok: true, response: small });
});

// After a restart only what the disk kept is left.
test.each([
  ["cut for storage", answer(longJson), { ok: false, message: CUT_COPY_LEFT }],
  ["with credential headers masked", answer('{"a":1}', session), { ok: false, message: MASKED_COPY_LEFT }],
  ["whole", answer('{"a":1}', { "content-type": "application/json" }), { ok: true }],
])("a copy read back from disk %s is saved only when it is whole", (_name, sent, expected) => {
  const storage = memoryStorage();
  createResponseDisplay({ storage }).getState().setEntry(KEY, { response: sent });
  const restarted = createResponseDisplay({ storage });
  const copy = restarted.getState().getEntry(KEY)!.response!;
  // Written back again as the tab is shown and left: still only the copy.
  restarted.getState().setEntry(KEY, { response: copy, failedRequest: { method: "GET", url: "http://h/" } });
  const result = wholeResponse(restarted.getState().getEntry(KEY)!.response!);
  expect(result).toMatchObject(expected);
  if (result.ok) expect(JSON.parse(result.response.body)).toEqual(JSON.parse(sent.body));
});
