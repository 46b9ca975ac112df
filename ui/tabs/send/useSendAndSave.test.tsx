import { QueryClient } from "@tanstack/react-query";
import { act, renderHook } from "@testing-library/react";
import { exampleResponseBaseline, newRequestDraft, responseFieldsText, type ResponseSnapshot } from "../../request";
import { ResponseDisplay, emptyEntry } from "../display";
import { TabStore, type OpenTab } from "../store";
import { blankResponse } from "../store";
import { useSendAndSave, type ExampleNamePromptTarget, type SendAndSaveInput } from "./useSendAndSave";

const shown: ResponseSnapshot = {
  status: 200,
  statusText: "OK",
  ok: true,
  timeMs: 1,
  sizeBytes: 2,
  headers: {},
  body: "{}",
  contentType: "application/json",
};

function render(overrides: Partial<SendAndSaveInput> = {}) {
  const prompts: ExampleNamePromptTarget[] = [];
  const saves: unknown[] = [];
  const mutation = { mutateAsync: async (vars: unknown) => (saves.push(vars), {}) };
  const input = (): SendAndSaveInput => {
    const { tabs, activeTabId } = TabStore.getState();
    const activeTab = tabs.find((t) => t.id === activeTabId) ?? null;
    return {
      activeId: 5,
      workspace: null,
      queryClient: new QueryClient(),
      activeTab,
      activeTabId,
      activeTabForCurrentProject: activeTab,
      editorRequest: activeTab?.request ?? null,
      activeExample: null,
      selectionKindRef: { current: null },
      setSelection: () => undefined,
      setNamePromptTarget: (t) => void prompts.push(t),
      envs: [],
      environmentsOpen: false,
      environmentsTabActive: false,
      envSaveShortcutRef: { current: null },
      updateRequestM: mutation,
      createRequestM: mutation,
      updateExampleM: mutation,
      setTabSaved: TabStore.getState().setTabSaved,
      updateTabRequest: TabStore.getState().updateTabRequest,
      tabs,
      ...overrides,
    };
  };
  const hook = renderHook(() => useSendAndSave(input()));
  const rerender = () => act(() => hook.rerender());
  return { hook, rerender, prompts, saves, result: () => hook.result.current };
}

const open = (tab: Partial<OpenTab> & { id: string }) =>
  act(() => TabStore.getState().addTab({ title: tab.id, request: { ...newRequestDraft(), url: "http://h/" }, ...tab }));
const key = (e: Partial<KeyboardEventInit>, target: EventTarget = document.body) =>
  act(
    () =>
      void target.dispatchEvent(new KeyboardEvent("keydown", { bubbles: true, cancelable: true, ctrlKey: true, ...e })),
  );

afterEach(() => {
  act(() => TabStore.getState().reset());
  for (const k of [...ResponseDisplay.getState().order]) ResponseDisplay.getState().setEntry(k, emptyEntry());
});

test("each tab shows its own display state again when it becomes active", () => {
  ResponseDisplay.getState().setEntry("request:1", { response: shown });
  open({ id: "a", requestId: 1, folderId: 7 });
  const r = render();
  expect(r.result().response?.body).toBe("{}");
  open({ id: "b" });
  r.rerender();
  expect(r.result().response).toBeNull();
  act(() => TabStore.getState().setActiveTab("a"));
  r.rerender();
  expect(r.result().response?.body).toBe("{}");
  act(() => r.result().restoreResponseState(null));
  expect(r.result().response).toBeNull();
});

test("the save shortcut saves a dirty tab only, outside dialogs; the send shortcut never sends an example", async () => {
  open({ id: "a", requestId: 1, folderId: 7, isDirty: false });
  const r = render();
  key({ code: "KeyS" });
  expect(r.saves).toHaveLength(0);
  act(() => TabStore.getState().updateTabRequest("a", { url: "http://h/changed" }));
  r.rerender();
  const dialog = document.body.appendChild(document.createElement("div"));
  dialog.setAttribute("role", "dialog");
  key({ code: "KeyS" }, dialog);
  expect(r.saves).toHaveLength(0);
  key({ code: "KeyS" });
  await vi.waitFor(() => expect(r.saves).toHaveLength(1));
  dialog.remove();
  // A press event handed to handleSave saves the active tab.
  await act(async () => expect(await r.result().handleSave({ type: "press" } as never)).toBe(true));
  expect(r.saves).toHaveLength(2);

  open({ id: "ex", requestId: 1, exampleId: 9, folderId: 7 });
  r.rerender();
  key({ code: "Enter" });
  expect(r.result().isSending).toBe(false);

  // An example whose only change is its edited response is saved by the shortcut too.
  act(() => r.result().handleExampleResponseChange({ status: 404 }));
  key({ code: "KeyS" });
  await vi.waitFor(() => expect(r.saves).toHaveLength(3));
  expect(r.saves[2]).toMatchObject({ exampleId: 9 });
});

test("an example tab's response edits make it dirty; Save as Example needs a saved request and a response", () => {
  open({
    id: "ex",
    requestId: 1,
    exampleId: 9,
    folderId: 7,
    baselineExampleResponse: responseFieldsText(blankResponse()),
  });
  const r = render();
  expect(r.result().dirty).toBe(false);
  act(() => r.result().handleExampleResponseChange({ body: "é", status: 404 }));
  expect(r.result().response).toMatchObject({ body: "é", sizeBytes: 2, status: 404, ok: false, statusText: "OK" });
  expect(r.result()).toMatchObject({ exampleResponseDirty: true, dirty: true });
  // Kept in the tab; stored once, as the tab is left.
  expect(ResponseDisplay.getState().getEntry("example:9")).toBeUndefined();

  open({ id: "draft" });
  r.rerender();
  expect(ResponseDisplay.getState().getEntry("example:9")?.response?.status).toBe(404);
  act(() => r.result().handleSaveAsExample());
  expect(r.prompts).toEqual([]);
  open({ id: "saved", requestId: 3, folderId: 7 });
  ResponseDisplay.getState().setEntry("request:3", { response: shown });
  r.rerender();
  act(() => r.result().restoreResponseState(TabStore.getState().tabs.find((t) => t.id === "saved")!));
  act(() => r.result().handleSaveAsExample());
  expect(r.prompts).toEqual([
    { kind: "example", requestId: 3, payload: expect.objectContaining({ url: "http://h/", response: "{}" }) },
  ]);
});

test("an example tab shows the example's stored response, but never over an unsaved edit", () => {
  const example = {
    id: 9,
    name: "E",
    response: '{"a":1}',
    response_info: JSON.stringify({
      status: 201,
      message: "Created",
      headers: {},
      timeMs: 1,
      sizeBytes: 7,
      contentType: "application/json",
    }),
  };
  open({ id: "ex", requestId: 1, exampleId: 9, folderId: 7, sourceExamples: [example] });
  const r = render();
  expect(r.result().response).toMatchObject({ status: 201, body: expect.stringContaining('"a"') });
  expect(ResponseDisplay.getState().getEntry("example:9")?.response?.status).toBe(201);
  act(() => r.result().handleExampleResponseChange({ body: "edited" }));
  r.rerender();
  expect(r.result().response?.body).toBe("edited");
  expect(r.result().exampleResponseDirty).toBe(true);
});

test("a long example is saved whole, never as the stored copy; typing stores nothing; the saved example reads clean", async () => {
  const users = (n: number) =>
    JSON.stringify({
      users: Array.from({ length: n }, (_, id) => ({ id, name: `user number ${id}`, email: `user${id}@example.com` })),
    });
  const example = { id: 9, name: "Users", response: users(700) };
  open({
    id: "ex",
    requestId: 1,
    exampleId: 9,
    folderId: 7,
    sourceExamples: [example],
    baselineExampleResponse: exampleResponseBaseline(example.response),
  });
  const r = render();
  expect(r.result().dirty).toBe(false);
  // Stored cut, shown whole.
  expect(ResponseDisplay.getState().getEntry("example:9")?.response?.body).toMatch(/truncated for storage\]$/);
  expect(r.result().response?.body.length).toBeGreaterThan(48_000);

  const writes = vi.fn();
  const stop = ResponseDisplay.subscribe(writes);
  for (const name of ["U", "Us", "Use"]) {
    act(() => r.result().handleEditorChange({ name }));
    r.rerender();
  }
  act(() => r.result().handleExampleResponseChange({ body: users(701) }));
  r.rerender();
  stop();
  expect(writes).not.toHaveBeenCalled();

  await act(async () => expect(await r.result().handleSave()).toBe(true));
  expect(r.saves).toEqual([
    expect.objectContaining({ exampleId: 9, body: expect.objectContaining({ name: "Use", response: users(701) }) }),
  ]);
  r.rerender();
  expect(r.result()).toMatchObject({ dirty: false, exampleResponseDirty: false });

  // Renamed only, once the tree holds the saved example: its own response is what goes, whole.
  act(() => TabStore.getState().setTabSourceExamples("ex", [{ ...example, response: users(701) }]));
  act(() => r.result().handleEditorChange({ name: "Users again" }));
  await act(async () => expect(await r.result().handleSave()).toBe(true));
  expect((r.saves[1] as { body: { response: string } }).body.response).toBe(users(701));
});

test("Save as Example on a tab shown again saves the answer that arrived, not the stored copy", () => {
  const body = JSON.stringify({ users: Array.from({ length: 900 }, (_, id) => ({ id, name: `user ${id}` })) });
  const arrived = {
    ...shown,
    body,
    sizeBytes: body.length,
    headers: { "set-cookie": "sid=abc", "x-session-id": "s-1" },
  };
  open({ id: "saved", requestId: 3, folderId: 7 });
  ResponseDisplay.getState().setEntry("request:3", { response: arrived });
  const r = render();
  expect(r.result().response?.body).toMatch(/truncated for storage\]$/);
  act(() => r.result().handleSaveAsExample());
  const payload = r.prompts[0]?.payload;
  expect(payload?.response).toBe(body);
  expect(JSON.parse(payload?.response_info ?? "{}")).toMatchObject({ headers: arrived.headers });
});
