import { QueryClient } from "@tanstack/react-query";
import { AxiosError, AxiosHeaders, type AxiosResponse, type InternalAxiosRequestConfig } from "axios";
import { ServiceApiClient, toApiError, workspaceTreeKey, type WorkspaceTree } from "../../service";
import { newRequestDraft, responseFieldsText, type ResponseSnapshot } from "../../request";
import type { OpenTab } from "../store";
import { SAVE_TEXTS, saveTab, type SaveContext } from "./saveTab";

const response: ResponseSnapshot = {
  status: 201,
  statusText: "Created",
  ok: true,
  timeMs: 5,
  sizeBytes: 8,
  headers: { a: "1" },
  body: '{"id": 1}',
  contentType: "application/json",
};

function tree(requests: { id: number; name: string }[]): WorkspaceTree {
  const folder = {
    id: 7,
    name: "F",
    children: [],
    requests: requests.map((r, i) => ({ ...r, method: "GET", url: "", order: i, examples: [] })),
  };
  return { id: 5, name: "W", projects: [{ id: 3, name: "P", folders: [folder] }] } as unknown as WorkspaceTree;
}

function context(overrides: Partial<SaveContext> = {}) {
  const toasts: string[] = [];
  const calls: { what: string; vars: unknown }[] = [];
  const saved: unknown[][] = [];
  const selected: unknown[] = [];
  const queryClient = new QueryClient();
  const mutation = (what: string, result: (vars: unknown) => unknown = () => ({})) => ({
    mutateAsync: async (vars: unknown) => (calls.push({ what, vars }), result(vars)),
  });
  const ctx: SaveContext = {
    activeId: 5,
    queryClient,
    activeTabId: "t",
    activeExample: null,
    updateRequestM: mutation("update"),
    createRequestM: mutation("create"),
    updateExampleM: mutation("example"),
    setTabSaved: (...args) => void saved.push(args),
    setSelection: (s) => void selected.push(s),
    toast: { success: (t) => void toasts.push("ok: " + t), error: (t) => void toasts.push("error: " + t) },
    ...overrides,
  };
  return { ctx, toasts, calls, saved, selected, queryClient };
}

const ping = { ...newRequestDraft(), name: "  Ping  ", url: "http://h/" };
const tab = (patch: Partial<OpenTab>): OpenTab => ({ id: "t", title: "T", isDirty: true, request: ping, ...patch });

test("a saved request is updated under its trimmed name, marked saved and selected in the tree", async () => {
  const s = context();
  expect(await saveTab(tab({ requestId: 41, folderId: 7 }), s.ctx)).toBe(true);
  expect(s.calls).toEqual([
    {
      what: "update",
      vars: { folderId: 7, requestId: 41, body: expect.objectContaining({ name: "Ping", url: "http://h/" }) },
    },
  ]);
  expect(s.toasts).toEqual(["ok: Request saved"]);
  expect(s.saved).toEqual([["t", 41, "Ping", { savedDraft: ping }]]);
  expect(s.selected).toEqual([{ kind: "request", requestId: 41, folderId: 7 }]);
  // A blank name saves as "Untitled request".
  await saveTab(tab({ requestId: 41, folderId: 7, request: { ...newRequestDraft(), name: " " } }), s.ctx);
  expect(s.saved[1]?.slice(0, 3)).toEqual(["t", 41, "Untitled request"]);
});

test("a new draft takes the created id, or else the newest request of its name that the tree did not hold before", async () => {
  const withId = context({});
  withId.ctx.createRequestM = { mutateAsync: async () => ({ data: { id: 90 } }) };
  expect(await saveTab(tab({ folderId: 7 }), withId.ctx)).toBe(true);
  expect(withId.saved).toEqual([["t", 90, "Ping", { savedDraft: ping }]]);
  expect(withId.toasts).toEqual(["ok: Request created"]);

  const byName = context();
  byName.queryClient.setQueryData(workspaceTreeKey(5), tree([{ id: 12, name: "Ping" }]));
  byName.ctx.createRequestM = {
    mutateAsync: async () => {
      byName.queryClient.setQueryData(
        workspaceTreeKey(5),
        tree([
          { id: 12, name: "Ping" },
          { id: 30, name: "Ping" },
          { id: 31, name: "Other" },
          { id: 29, name: "Ping" },
        ]),
      );
      return {};
    },
  };
  expect(await saveTab(tab({ folderId: 7 }), byName.ctx)).toBe(true);
  expect(byName.saved.map((args) => args.slice(0, 3))).toEqual([["t", 30, "Ping"]]);
  expect(byName.selected).toEqual([{ kind: "request", requestId: 30, folderId: 7 }]);

  const none = context();
  none.queryClient.setQueryData(workspaceTreeKey(5), tree([{ id: 12, name: "Ping" }]));
  expect(await saveTab(tab({ folderId: 7 }), none.ctx)).toBe(false);
  expect(none.toasts).toEqual(["ok: Request created", "error: " + SAVE_TEXTS.createdIdUnknown]);
  expect(none.saved).toEqual([]);
});

test.each<[string, Partial<OpenTab>, string | null]>([
  ["no draft", { request: undefined }, null],
  ["an example tab with a bad request id", { exampleId: 4, requestId: -1 }, SAVE_TEXTS.badExampleRequestId],
  ["a request tab with a bad id", { requestId: 0, folderId: 7 }, SAVE_TEXTS.badRequestId],
  ["a request tab without a folder", { requestId: 41 }, SAVE_TEXTS.missingFolder],
  ["a draft without a folder", {}, SAVE_TEXTS.noFolder],
])("%s is not saved", async (_, patch, message) => {
  const s = context();
  expect(await saveTab(tab(patch), s.ctx)).toBe(false);
  expect(s.calls).toEqual([]);
  expect(s.toasts).toEqual(message ? ["error: " + message] : []);
});

test("a refused save shows the service's text and answers false", async () => {
  const s = context();
  s.ctx.updateRequestM = { mutateAsync: () => Promise.reject(new Error("The name field is required.")) };
  expect(await saveTab(tab({ requestId: 41, folderId: 7 }), s.ctx)).toBe(false);
  expect(s.toasts).toHaveLength(1);
  expect(s.toasts[0]).toMatch(/^error: /);
  expect(s.saved).toEqual([]);
});

test("an example saves the tab's edited response whole, else the example's own stored fields, and keeps the saved baseline", async () => {
  const stored = { id: 40, name: "E", response: '{"old":true}', response_info: "" };
  // The tab holds an edit: it is what is saved, whole.
  const s = context();
  const exampleTab = tab({ requestId: 4, exampleId: 40, sourceExamples: [stored] });
  expect(await saveTab({ ...exampleTab, exampleResponseEdit: response }, s.ctx)).toBe(true);
  const body = (s.calls[0]!.vars as { body: Record<string, unknown> }).body;
  expect(s.calls[0]!.vars).toMatchObject({ requestId: 4, exampleId: 40 });
  expect(body).toMatchObject({ name: "Ping", url: "http://h/", response: '{"id":1}' });
  expect(JSON.parse(body.response_info as string)).toEqual({
    status: 201,
    message: "Created",
    headers: { a: "1" },
    timeMs: 5,
    sizeBytes: 8,
    contentType: "application/json",
  });
  expect(s.saved).toEqual([
    ["t", 4, "Ping", { exampleResponseBaseline: responseFieldsText(response), savedDraft: exampleTab.request }],
  ]);
  expect(s.toasts).toEqual(["ok: Example saved"]);

  // No edit: the example's stored response stays, whole; an empty stored info is left out.
  const long = JSON.stringify({ users: Array.from({ length: 2000 }, (_, id) => ({ id, name: `user ${id}` })) });
  const big = context();
  expect(await saveTab({ ...exampleTab, sourceExamples: [{ ...stored, response: long }] }, big.ctx)).toBe(true);
  const kept = (big.calls[0]!.vars as { body: Record<string, unknown> }).body;
  expect(kept.response).toBe(long);
  expect("response_info" in kept).toBe(false);
  expect((big.saved[0]![3] as { exampleResponseBaseline: string | null }).exampleResponseBaseline).toContain(
    "user 1999",
  );
});

describe("a save the service refuses", () => {
  const refused = (status: number, message: string) => {
    const config = { headers: new AxiosHeaders() } as InternalAxiosRequestConfig;
    const response = { status, statusText: "", headers: {}, config, data: { status: false, message } } as AxiosResponse;
    return new AxiosError(`Request failed with status code ${status}`, "ERR_BAD_REQUEST", config, null, response);
  };
  afterEach(() => vi.restoreAllMocks());

  test.each([
    // [the save's answer, the workspace's answer, the toast, whether the workspace is asked, whether its tree is loaded again]
    [refused(404, "Request not found."), refused(404, "Workspace not found."), SAVE_TEXTS.workspaceGone, true, true],
    [refused(403, "Forbidden."), refused(403, "Forbidden."), SAVE_TEXTS.workspaceGone, true, true],
    [refused(404, "Request not found."), null, "Request not found.", true, false],
    [refused(404, "Request not found."), refused(500, "Down."), "Request not found.", true, false],
    [refused(500, "Server error."), null, "Server error.", false, false],
  ])("%#: the toast says why", async (saveAnswer, workspaceAnswer, text, asked, reloaded) => {
    const get = vi
      .spyOn(ServiceApiClient, "get")
      .mockImplementation(async () =>
        workspaceAnswer ? Promise.reject(workspaceAnswer) : { data: { status: true, data: { id: 5, projects: [] } } },
      );
    const s = context();
    s.queryClient.setQueryData(workspaceTreeKey(5), tree([]));
    s.ctx.updateRequestM = { mutateAsync: () => Promise.reject(toApiError(saveAnswer)) };
    expect(await saveTab(tab({ requestId: 41, folderId: 7 }), s.ctx)).toBe(false);
    expect(s.toasts).toEqual([`error: ${text}`]);
    expect(get.mock.calls.map(([path]) => path)).toEqual(asked ? ["/workspaces/5"] : []);
    expect(s.queryClient.getQueryState(workspaceTreeKey(5))?.isInvalidated).toBe(reloaded);
    // The draft stays unsaved.
    expect(s.saved).toEqual([]);
  });
});

test("a saved request sends only what this user edited since the baseline and keeps the title the tab follows", async () => {
  const s = context();
  const baselineRequest = { ...ping, name: "Ping" };
  const edited = { ...baselineRequest, url: "http://h/v2" };
  const renamed = tab({ requestId: 41, folderId: 7, title: "All users", request: edited, baselineRequest });
  expect(await saveTab(renamed, s.ctx)).toBe(true);
  const body = (s.calls[0]!.vars as { body: Record<string, unknown> }).body;
  expect(Object.keys(body).sort()).toEqual(["params", "url"]);
  expect(body.url).toBe("http://h/v2");
  expect(s.saved).toEqual([["t", 41, "All users", { savedDraft: edited }]]);
});
