import { newRequestDraft, type RequestDraft, type ResponseSnapshot } from "../../request";
import { createResponseDisplay } from "../display";
import { createTabStore } from "../store";
import { memoryStorage } from "../testing";
import { abortError, type TransportRequest } from "../../foundation";
import { createSendController } from "./sendController";

const answer = (body: string): ResponseSnapshot => ({
  status: 200,
  statusText: "OK",
  ok: true,
  timeMs: 3,
  sizeBytes: body.length,
  headers: {},
  body,
  contentType: "text/plain",
});

// A transport whose answers the test gives, one pending call per send.
function fakeTransport() {
  const calls: {
    request: TransportRequest;
    signal: AbortSignal;
    resolve: (r: ResponseSnapshot) => void;
    reject: (e: unknown) => void;
  }[] = [];
  const transport = (request: TransportRequest, signal: AbortSignal) =>
    new Promise<ResponseSnapshot>((resolve, reject) => {
      calls.push({ request, signal, resolve, reject });
      signal.addEventListener("abort", () => reject(abortError()), { once: true });
    });
  return { calls, transport };
}

function setup(envs: { name: string; value: string }[] = []) {
  const tabs = createTabStore();
  const display = createResponseDisplay({ storage: memoryStorage() });
  const { calls, transport } = fakeTransport();
  const controller = createSendController({
    activeTab: () => tabs.getState().tabs.find((t) => t.id === tabs.getState().activeTabId),
    findTab: (id) => tabs.getState().tabs.find((t) => t.id === id),
    envs: () => envs,
    display: () => display.getState(),
    owner: () => tabs.getState().owner,
    transport,
    attachRememberedPaths: (_id, fields) => fields,
  });
  const open = (
    id: string,
    patch: Partial<RequestDraft> = {},
    extra: { requestId?: number; exampleId?: number; folderId?: number } = {},
  ) =>
    tabs
      .getState()
      .addTab({ id, title: id, request: { ...newRequestDraft(), url: "127.0.0.1:9/x", ...patch }, ...extra });
  const entry = (key: string) => display.getState().getEntry(key);
  const settle = () => new Promise((r) => setTimeout(r, 0));
  return { tabs, display, calls, controller, open, entry, settle, state: () => controller.getState() };
}

test("a send shows its sending state, then the answer, kept under the tab's key with the request it went to", async () => {
  const t = setup([{ name: "host", value: "127.0.0.1:9" }]);
  t.open("a", { url: "{{host}}/x", params: [{ id: "p", key: "q", value: "{{host}}", enabled: true }] });
  const sent = t.controller.send();
  expect(t.state()).toMatchObject({
    isSending: true,
    sendingTabId: "a",
    response: null,
    failedRequest: { method: "GET", url: "http://127.0.0.1:9/x?q=127.0.0.1%3A9" },
  });
  expect(t.calls).toHaveLength(1);
  expect(t.calls[0]!.request).toMatchObject({ method: "GET", url: "http://127.0.0.1:9/x?q=127.0.0.1%3A9", body: "" });
  t.calls[0]!.resolve(answer("pong"));
  await sent;
  expect(t.state()).toMatchObject({
    isSending: false,
    sendingTabId: null,
    response: { body: "pong" },
    errorMessage: null,
    cancelled: false,
  });
  expect(t.entry("tab:a")).toMatchObject({
    response: { body: "pong" },
    failedRequest: { url: "http://127.0.0.1:9/x?q=127.0.0.1%3A9" },
  });
});

test.each<[string, Partial<RequestDraft>, string, string]>([
  ["an empty URL", { url: "  " }, "Please enter a URL", ""],
  [
    "an unresolved variable in the URL",
    { url: "{{host}}/users" },
    "Environment variable not resolved: {{host}}\nOpen Environments and add a value, or enable the variable for this project.",
    "http://{{host}}/users",
  ],
  [
    "unresolved variables in the URL and an enabled parameter row",
    {
      url: "{{host}}/u",
      params: [
        { id: "p", key: "k", value: "{{token}}", enabled: true },
        { id: "q", key: "off", value: "{{off}}", enabled: false },
      ],
    },
    "Environment variable not resolved: {{host}}, {{token}}\nOpen Environments and add a value, or enable the variable for this project.",
    "http://{{host}}/u",
  ],
  ["a URL the parser rejects", { url: "http://a b/" }, "Invalid URL: http://a b/", "http://a b/"],
  [
    "a header name that is no token",
    { headers: [{ id: "h", key: "bad name", value: "1", enabled: true }] },
    'Invalid header name: "bad name"',
    "http://127.0.0.1:9/x",
  ],
  [
    "a file field without its file",
    {
      method: "POST",
      bodyType: "multipart",
      bodyFields: [{ id: "f", key: "doc", value: "a.pdf", enabled: true, fieldType: "file" }],
    },
    'Cannot send file "a.pdf": click Browse and select the file on your computer (only the file name is stored on the server).',
    "http://127.0.0.1:9/x",
  ],
])(
  "%s stops the send before anything is sent, stored with the request it stopped at",
  async (_, patch, message, url) => {
    const t = setup();
    t.open("a", patch);
    await t.controller.send();
    expect(t.calls).toHaveLength(0);
    const failedRequest = { method: patch.method ?? "GET", url };
    expect(t.state()).toMatchObject({
      isSending: false,
      errorMessage: message,
      failedRequest,
      response: null,
      cancelled: false,
    });
    expect(t.entry("tab:a")).toEqual({ response: null, errorMessage: message, failedRequest, cancelled: false });
  },
);

describe("a file field without its file blocks only a multipart body that is sent", () => {
  const fileRow = { id: "f", key: "avatar", value: "", enabled: true, fieldType: "file" as const };
  const note = { id: "n", key: "note", value: "hi", enabled: true, fieldType: "text" as const };

  test.each<[string, Partial<RequestDraft>, Partial<TransportRequest>]>([
    ["a POST switched to JSON", { method: "POST", bodyType: "json", body: '{"a":1.0}' }, { body: '{"a":1.0}' }],
    ["a POST whose body is none", { method: "POST", bodyType: "none" }, { body: "" }],
    ["a POST with a url-encoded form", { method: "POST", bodyType: "form_urlencoded" }, { body: "note=hi&avatar=" }],
    ["a GET with a multipart body", { method: "GET", bodyType: "multipart" }, { body: "" }],
    ["a HEAD with a multipart body", { method: "HEAD", bodyType: "multipart" }, { body: "" }],
  ])("%s is sent", async (_, patch, request) => {
    const t = setup();
    t.open("a", { ...patch, bodyFields: [note, fileRow] });
    const sent = t.controller.send();
    expect(t.state().errorMessage).toBeNull();
    expect(t.calls).toHaveLength(1);
    expect(t.calls[0]!.request).toMatchObject({ method: patch.method, url: "http://127.0.0.1:9/x", ...request });
    expect(t.calls[0]!.request.multipartParts).toBeUndefined();
    t.calls[0]!.resolve(answer("ok"));
    await sent;
  });

  test.each(["POST", "PUT", "PATCH", "DELETE"] as const)("a %s multipart body still stops on it", async (method) => {
    const t = setup();
    t.open("a", { method, bodyType: "multipart", bodyFields: [note, fileRow] });
    await t.controller.send();
    expect(t.calls).toHaveLength(0);
    expect(t.state().errorMessage).toMatch(/^Cannot send file "avatar": click Browse/);
  });
});

test.each([
  [
    "a native failure text",
    "NetworkError: connection refused",
    { errorMessage: "NetworkError: connection refused", cancelled: false },
  ],
  ["the native cancellation", "RequestCancelled", { errorMessage: null, cancelled: true }],
])("%s ends the send as its text says", async (_, failure, outcome) => {
  const t = setup();
  t.open("a");
  const sent = t.controller.send();
  t.calls[0]!.reject(failure);
  await sent;
  expect(t.state()).toMatchObject({ isSending: false, ...outcome });
  expect(t.entry("tab:a")).toMatchObject({ ...outcome, failedRequest: { url: "http://127.0.0.1:9/x" } });
});

test("Cancel shows the cancelled state at once, aborts the transfer, and its late answer changes nothing", async () => {
  const t = setup();
  t.open("a");
  const sent = t.controller.send();
  const call = t.calls[0]!;
  t.controller.cancel();
  expect(call.signal.aborted).toBe(true);
  expect(t.state()).toMatchObject({
    isSending: false,
    sendingTabId: null,
    cancelled: true,
    response: null,
    errorMessage: null,
  });
  expect(t.entry("tab:a")).toEqual({
    response: null,
    errorMessage: null,
    failedRequest: { method: "GET", url: "http://127.0.0.1:9/x" },
    cancelled: true,
  });
  call.resolve(answer("late"));
  await sent;
  expect(t.state()).toMatchObject({ cancelled: true, response: null, isSending: false });
  expect(t.entry("tab:a")?.response).toBeNull();
});

test("a second Send of the same tab sends once; Send on another tab cancels the first, which reads cancelled", async () => {
  const t = setup();
  t.open("a");
  const first = t.controller.send();
  void t.controller.send();
  expect(t.calls).toHaveLength(1);

  t.open("b", { url: "127.0.0.1:9/b" });
  const second = t.controller.send();
  expect(t.calls).toHaveLength(2);
  expect(t.calls[0]!.signal.aborted).toBe(true);
  await first;
  expect(t.entry("tab:a")).toMatchObject({ cancelled: true, response: null });
  // The replaced send left the new one's sending state alone.
  expect(t.state()).toMatchObject({ isSending: true, sendingTabId: "b", cancelled: false });
  t.calls[1]!.resolve(answer("b"));
  await second;
  expect(t.state()).toMatchObject({ isSending: false, response: { body: "b" } });
});

test("a tab left while its send runs gets its answer under its key, shown when it is active again", async () => {
  const t = setup();
  t.open("a");
  const sent = t.controller.send();
  t.open("b");
  t.controller.restore(t.tabs.getState().tabs[1]);
  t.calls[0]!.resolve(answer("for a"));
  await sent;
  expect(t.state().response).toBeNull();
  expect(t.entry("tab:a")?.response?.body).toBe("for a");
  t.tabs.getState().setActiveTab("a");
  t.controller.restore(t.tabs.getState().tabs[0]);
  expect(t.state()).toMatchObject({ response: { body: "for a" }, failedRequest: { url: "http://127.0.0.1:9/x" } });
});

test("a draft saved while its send runs gets the answer under its saved key", async () => {
  const t = setup();
  t.open("a");
  const sent = t.controller.send();
  t.tabs.getState().setTabSaved("a", 77, "Saved");
  t.calls[0]!.resolve(answer("saved"));
  await sent;
  expect(t.entry("request:77")?.response?.body).toBe("saved");
  expect(t.entry("tab:a")).toBeUndefined();
});

test("an example tab and a tab without a draft are never sent; reset ends the running send as cancelled", async () => {
  const t = setup();
  t.open("ex", {}, { requestId: 4, exampleId: 40 });
  await t.controller.send();
  t.tabs.getState().addTab({ id: "empty", title: "x" });
  await t.controller.send();
  expect(t.calls).toHaveLength(0);

  t.open("a");
  const sent = t.controller.send();
  t.controller.reset();
  await sent;
  expect(t.calls[0]!.signal.aborted).toBe(true);
  expect(t.entry("tab:a")?.cancelled).toBe(true);
  expect(t.state()).toMatchObject({ isSending: false, sendingTabId: null });
});

test("a reset (another workspace) shows nothing but leaves every tab's last response in its entry", async () => {
  const t = setup();
  t.open("a", {}, { requestId: 7 });
  const sent = t.controller.send();
  t.calls[0]!.resolve(answer("kept"));
  await sent;
  t.controller.reset();
  expect(t.state().response).toBeNull();
  // The shown state, now empty, is what leaving the tab would write.
  t.controller.writeShown(t.tabs.getState().tabs[0]!);
  expect(t.entry("request:7")?.response?.body).toBe("kept");
  t.controller.restore(t.tabs.getState().tabs[0]);
  expect(t.state().response?.body).toBe("kept");
});

// The tabs are ana's; her session may end while a send runs, and ben may sign in before it answers.
test.each<[string, (string | null)[]]>([
  ["an answer while ana is signed in", []],
  ["an answer after ana has gone is kept under her key", [null]],
  ["an answer after ben has come is still ana's", [null, "ben"]],
])("%s", async (_case, later) => {
  const t = setup();
  t.tabs.getState().claimTabs("ana");
  t.open("a");
  const sent = t.controller.send();
  for (const owner of later) t.tabs.getState().claimTabs(owner);
  t.calls[0]!.resolve(answer("ana's answer"));
  await sent;
  expect(t.entry("member:ana/tab:a")?.response?.body).toBe("ana's answer");
  expect(t.display.getState().order).toEqual(["member:ana/tab:a"]);
});
