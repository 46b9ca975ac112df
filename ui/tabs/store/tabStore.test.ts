import { newRequestDraft, responseFieldsText } from "../../request";
import type { OpenTab } from "./openTab";
import { TabStore, createTabStore, hasUnsavedTabs, type NewTab } from "./tabStore";
import { blankResponse, hasUnsavedChanges } from "./unsavedChanges";

const req = (id: string, requestId: number, extra: Partial<NewTab> = {}): NewTab => ({
  id,
  title: id,
  requestId,
  request: newRequestDraft(id),
  ...extra,
});
const ex = (id: string, requestId: number, exampleId: number): NewTab => ({ id, title: id, requestId, exampleId });
const draft = (id: string): NewTab => ({ id, title: id, request: newRequestDraft(id) });

function storeWith(tabs: NewTab[], active?: string) {
  const store = createTabStore();
  for (const tab of tabs) store.getState().addTab(tab);
  if (active) store.getState().setActiveTab(active);
  return store;
}
const view = (store: ReturnType<typeof createTabStore>) => ({
  tabs: store.getState().tabs.map((t) => (t.isHidden ? `(${t.id})` : t.id)),
  active: store.getState().activeTabId,
});

test.each<[string, NewTab[], string, string, { tabs: string[]; active: string | null }]>([
  [
    "the active middle tab: its left neighbour",
    [draft("a"), draft("b"), draft("c")],
    "b",
    "b",
    { tabs: ["a", "c"], active: "a" },
  ],
  ["the active first tab: the next visible one", [draft("a"), draft("b")], "a", "a", { tabs: ["b"], active: "b" }],
  ["an inactive tab: the active one stays", [draft("a"), draft("b")], "b", "a", { tabs: ["b"], active: "b" }],
  ["the last tab: none active", [draft("a")], "a", "a", { tabs: [], active: null }],
  ["an unknown id: nothing", [draft("a")], "a", "zz", { tabs: ["a"], active: "a" }],
  [
    "a request with an open example: hidden, the example active",
    [req("r", 1), draft("d"), ex("e", 1, 5)],
    "r",
    "r",
    { tabs: ["(r)", "d", "e"], active: "e" },
  ],
  [
    "the last example of a hidden request: both go",
    [req("r", 1, { isHidden: true }), draft("d"), ex("e", 1, 5)],
    "e",
    "e",
    { tabs: ["d"], active: "d" },
  ],
  [
    "one of two examples: the hidden request stays",
    [req("r", 1, { isHidden: true }), ex("e", 1, 5), ex("f", 1, 6)],
    "f",
    "f",
    { tabs: ["(r)", "e"], active: "e" },
  ],
  [
    "left of a hidden tab: skips it",
    [draft("a"), req("r", 1, { isHidden: true }), ex("e", 1, 5), draft("z")],
    "z",
    "z",
    { tabs: ["a", "(r)", "e"], active: "e" },
  ],
  [
    "only hidden to the left: the first visible",
    [req("r", 1, { isHidden: true }), draft("a"), ex("e", 1, 5)],
    "a",
    "a",
    { tabs: ["(r)", "e"], active: "e" },
  ],
  // The store also keeps the tabs of projects out of view: they never follow a closed tab.
  [
    "the last tab of its project: none active",
    [
      { ...draft("b"), projectId: 2 },
      { ...draft("a"), projectId: 1 },
    ],
    "a",
    "a",
    { tabs: ["b"], active: null },
  ],
  [
    "left of a tab of another project: skips it",
    [
      { ...draft("a"), projectId: 1 },
      { ...draft("b"), projectId: 2 },
      { ...draft("c"), projectId: 1 },
    ],
    "c",
    "c",
    { tabs: ["a", "b"], active: "a" },
  ],
])("closing %s", (_, tabs, active, closed, expected) => {
  const store = storeWith(tabs, active);
  store.getState().closeTab(closed);
  expect(view(store)).toEqual(expected);
});

test("adding: a known id only activates; drafts are copied and dirtiness derived", () => {
  const store = storeWith([draft("a"), draft("b")]);
  store.getState().addTab({ id: "a", title: "other" });
  expect(view(store)).toEqual({ tabs: ["a", "b"], active: "a" });
  expect(store.getState().tabs[0]?.title).toBe("a");

  const given = newRequestDraft("x");
  store.getState().addTab({ title: "x", request: given, baselineRequest: { ...given, url: "http://old" } });
  const added = store.getState().tabs.at(-1);
  expect(added?.id).toMatch(/^[0-9a-z]{1,7}$/);
  expect(added?.isDirty).toBe(true);
  expect(added?.request).not.toBe(given);
  expect(store.getState().activeTabId).toBe(added?.id);
});

test("editing, replacing and saving keep the baseline and the dirty mark in step", () => {
  const store = storeWith([req("r", 1), { id: "bare", title: "bare" }]);
  const s = () => store.getState();
  s().updateTabRequest("r", { url: "http://changed" });
  expect(s().tabs[0]?.isDirty).toBe(true);
  s().updateTabRequest("r", { url: "" });
  expect(s().tabs[0]?.isDirty).toBe(false);
  s().updateTabRequest("bare", { url: "x" }); // no draft: nothing
  expect(s().tabs[1]?.request).toBeUndefined();

  s().updateTabRequest("r", { url: "http://saved" });
  s().setTabSaved("r", 9, "Saved", { exampleResponseBaseline: null });
  expect(s().tabs[0]).toMatchObject({
    requestId: 9,
    title: "Saved",
    isDirty: false,
    baselineExampleResponse: null,
    baselineRequest: { url: "http://saved" },
  });

  const fresh = newRequestDraft("server");
  s().replaceTabRequest("r", fresh);
  expect(s().tabs[0]).toMatchObject({ isDirty: false, request: fresh });
  expect(s().tabs[0]?.baselineRequest).not.toBe(fresh);
  expect(s().getTabByRequestId(9)?.id).toBe("r");
});

test("lookups compare ids as numbers and tell request tabs from example tabs", () => {
  const store = storeWith([ex("e", 1, 5), req("r", 1)]);
  const s = store.getState();
  expect(s.getTabByRequestId(1)?.id).toBe("r");
  expect(s.getTabByExampleId("5" as unknown as number)?.id).toBe("e");
  expect(s.getTabByRequestId(2)).toBeUndefined();
});

test.each([
  ["the first of four onto the third", "a", "c", ["b", "c", "a", "d"]],
  ["the last onto the first", "d", "a", ["d", "a", "b", "c"]],
  ["onto itself", "b", "b", ["a", "b", "c", "d"]],
  ["an unknown target", "a", "zz", ["a", "b", "c", "d"]],
])("reordering %s", (_, dragged, target, order) => {
  const store = storeWith(["a", "b", "c", "d"].map(draft));
  store.getState().reorderTabs(dragged, target);
  expect(view(store).tabs).toEqual(order);
});

test("a save marks saved the draft it sent: text typed while it ran stays unsaved", () => {
  const store = storeWith([req("r", 1), draft("new")]);
  const s = () => store.getState();
  for (const id of ["r", "new"]) {
    s().updateTabRequest(id, { url: "http://sent" });
    const sent = s().tabs.find((t) => t.id === id)!.request!;
    s().updateTabRequest(id, { url: "http://sent/typed-meanwhile" });
    s().setTabSaved(id, 9, "Saved", { savedDraft: sent });
    expect(s().tabs.find((t) => t.id === id)).toMatchObject({
      requestId: 9,
      isDirty: true,
      baselineRequest: { url: "http://sent" },
      request: { url: "http://sent/typed-meanwhile" },
    });
  }
  // Nothing typed meanwhile: clean.
  const sent = s().tabs[0]!.request!;
  s().setTabSaved("r", 9, "Saved", { savedDraft: sent });
  expect(s().tabs[0]?.isDirty).toBe(false);
});

test("an example's response edit is kept in the tab until what was saved matches it", () => {
  const store = storeWith([ex("e", 1, 5)]);
  const s = () => store.getState();
  const edit = {
    status: 200,
    statusText: "OK",
    ok: true,
    timeMs: 0,
    sizeBytes: 2,
    headers: {},
    body: "{}",
    contentType: "application/json",
  };
  s().setTabExampleResponse("e", edit);
  s().setTabSaved("e", 1, "e", { exampleResponseBaseline: "something older" });
  expect(s().tabs[0]?.exampleResponseEdit).toEqual(edit);
  s().setTabSaved("e", 1, "e", { exampleResponseBaseline: responseFieldsText(edit) });
  expect(s().tabs[0]?.exampleResponseEdit).toBeUndefined();
  expect(s().tabs[0]?.baselineExampleResponse).toBe(responseFieldsText(edit));
});

describe("what a close would lose", () => {
  const ok = { ...blankResponse() };
  const notFound = { ...blankResponse(), status: 404, statusText: "Not Found", ok: false };
  const example = (patch: Partial<OpenTab>): OpenTab => ({
    id: "e",
    title: "E",
    isDirty: false,
    requestId: 1,
    exampleId: 5,
    baselineExampleResponse: responseFieldsText(ok),
    ...patch,
  });
  test.each<[string, OpenTab, boolean]>([
    ["a clean request tab", { id: "r", title: "R", isDirty: false, requestId: 1 }, false],
    ["an edited request tab", { id: "r", title: "R", isDirty: true, requestId: 1 }, true],
    ["an example tab whose response is as saved", example({ exampleResponseEdit: ok }), false],
    ["an example tab whose response was edited", example({ exampleResponseEdit: notFound }), true],
    [
      "an example tab with no saved response, edited",
      example({ baselineExampleResponse: null, exampleResponseEdit: notFound }),
      true,
    ],
    [
      "a request tab holding a stray response edit",
      { id: "r", title: "R", isDirty: false, requestId: 1, exampleResponseEdit: notFound },
      false,
    ],
  ])("%s", (_name, tab, unsaved) => {
    expect(hasUnsavedChanges(tab)).toBe(unsaved);
    TabStore.setState({ tabs: [tab] });
    expect(hasUnsavedTabs()).toBe(unsaved);
    TabStore.setState({ tabs: [{ ...tab, isHidden: true }] });
    expect(hasUnsavedTabs()).toBe(false);
  });
});

// Each step: the member who takes the tabs, then the tabs that member finds (a dirty tab marked *).
test.each<[string, [string | null, string[]][]]>([
  [
    "a member's tabs are set aside when the session ends, and the next member finds none",
    [
      ["ana", []],
      [null, []],
      ["ben", []],
    ],
  ],
  [
    "the member who comes back finds their tabs, drafts and all; another member never does",
    [
      ["ana", []],
      [null, []],
      ["ben", []],
      [null, []],
      ["ana", ["list*", "make"]],
    ],
  ],
  [
    "tabs opened while the profile loads are the signed-in member's",
    [
      [null, []],
      ["ana", ["list*", "make"]],
    ],
  ],
])("%s", (_case, steps) => {
  const store = createTabStore();
  const shown = () => store.getState().tabs.map((t) => (t.isDirty ? `${t.id}*` : t.id));
  let opened = false;
  for (const [owner, expected] of steps) {
    store.getState().claimTabs(owner);
    expect([owner, shown()]).toEqual([owner, expected]);
    if (!opened && (owner === "ana" || steps[0]?.[0] === null)) {
      opened = true;
      store.getState().reset(9);
      store.getState().addTab(req("list", 1));
      store.getState().updateTabRequest("list", { url: "http://draft" });
      store.getState().addTab(req("make", 2));
    }
  }
  if (steps.at(-1)?.[0] === "ana") {
    expect(store.getState().workspaceId).toBe(9);
    expect(store.getState().activeTabId).toBe("make");
  }
  // A draft set aside still counts when the window is closed.
  expect(store.getState().hasUnsavedAside()).toBe(steps.at(-1)?.[0] !== "ana");
});
