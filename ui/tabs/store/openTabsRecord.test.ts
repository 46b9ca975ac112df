import { memoryStorage } from "../testing";
import { normalizeWorkspaceTree } from "../../service";
import type { OpenTab } from "./openTab";
import {
  OPEN_TABS_EARLIER_KEY,
  OPEN_TABS_KEY,
  readProjectTabs,
  restoreProjectTabs,
  saveAllProjectTabs,
  saveProjectTabs,
} from "./openTabsRecord";

// Project 100 holds folder 10 (request 1 with example 50), project 200 folder 20 (request 2).
const tree = normalizeWorkspaceTree({
  id: 7,
  projects: [
    {
      id: 100,
      folders: [
        {
          id: 10,
          requests: [
            {
              id: 1,
              name: "List users",
              method: "GET",
              url: "http://api/users",
              examples: [{ id: 50, name: "Created", response: '{"ok":true}' }],
            },
          ],
        },
      ],
    },
    { id: 200, folders: [{ id: 20, requests: [{ id: 2, name: "", method: "POST", url: "http://api/x" }] }] },
  ],
});

const tab = (patch: Partial<OpenTab> & { id: string }): OpenTab => ({ title: patch.id, isDirty: false, ...patch });

test("saving keeps the stored form: only this project's or unknown tabs, no drafts, keys in order", () => {
  const storage = memoryStorage({ [OPEN_TABS_KEY]: JSON.stringify({ "7:200": { tabs: [], activeTabId: null } }) });
  const tabs = [
    tab({
      id: "a",
      requestId: 1,
      folderId: 10,
      editorSubTab: "body",
      request: { name: "secret draft" } as never,
      isDirty: true,
    }),
    tab({ id: "b", requestId: 2, folderId: 20 }),
    tab({ id: "pending-1", title: "New" }),
  ];
  saveProjectTabs(7, 100, tabs, "b", tree, storage);
  const record = JSON.parse(storage.data.get(OPEN_TABS_KEY) ?? "");
  expect(JSON.stringify(record["7:100"])).toBe(
    JSON.stringify({
      tabs: [
        { id: "a", title: "a", requestId: 1, folderId: 10, projectId: 100, editorSubTab: "body" },
        { id: "pending-1", title: "New" },
      ],
      activeTabId: "b",
    }),
  );
  expect(record["7:200"]).toEqual({ tabs: [], activeTabId: null });
});

test("saving all groups by project; the active id falls back to the group's last visible tab", () => {
  const storage = memoryStorage();
  const tabs = [
    tab({ id: "a", requestId: 1, folderId: 10 }),
    tab({ id: "h", requestId: 1, folderId: 10, isHidden: true }),
    tab({ id: "b", requestId: 2, projectId: 200 }),
    tab({ id: "loose" }),
  ];
  saveAllProjectTabs(7, tabs, "b", tree, storage);
  expect(readProjectTabs(7, 100, storage)).toMatchObject({
    activeTabId: "a",
    tabs: [{ id: "a" }, { id: "h", isHidden: true }],
  });
  expect(readProjectTabs(7, 200, storage)).toMatchObject({ activeTabId: "b", tabs: [{ id: "b" }] });
});

test.each<[string, Record<string, string>, boolean]>([
  ["nothing stored", {}, false],
  ["not JSON", { [OPEN_TABS_KEY]: "{broken" }, false],
  ["a JSON list", { [OPEN_TABS_KEY]: "[1,2]" }, false],
  ["an entry whose tabs is no list", { [OPEN_TABS_KEY]: '{"7:100":{"tabs":"a"}}' }, false],
  ["only the earlier key", { [OPEN_TABS_EARLIER_KEY]: '{"7:100":{"tabs":[],"activeTabId":null}}' }, true],
  [
    "the earlier key under a newer one",
    { [OPEN_TABS_KEY]: "{}", [OPEN_TABS_EARLIER_KEY]: '{"7:100":{"tabs":[]}}' },
    false,
  ],
])("reading with %s", (_, stored, found) => {
  const storage = memoryStorage(stored);
  expect(readProjectTabs(7, 100, storage) !== null).toBe(found);
});

test("the earlier key is read, never written or removed; the next save writes the newer key", () => {
  const earlier = '{"7:100":{"tabs":[{"id":"a","title":"a","requestId":1}],"activeTabId":"a"}}';
  const storage = memoryStorage({ [OPEN_TABS_EARLIER_KEY]: earlier });
  expect(readProjectTabs(7, 100, storage)?.tabs).toHaveLength(1);
  saveProjectTabs(7, 200, [], null, tree, storage);
  expect(storage.data.get(OPEN_TABS_EARLIER_KEY)).toBe(earlier);
  expect(Object.keys(JSON.parse(storage.data.get(OPEN_TABS_KEY) ?? ""))).toEqual(["7:100", "7:200"]);
});

test("a write that storage refuses is ignored", () => {
  const storage = {
    ...memoryStorage(),
    setItem: () => {
      throw new Error("quota");
    },
  };
  expect(() => saveProjectTabs(7, 100, [tab({ id: "a" })], "a", tree, storage)).not.toThrow();
});

test("restoring drops drafts and vanished items, adds a hidden parent for a lone example", () => {
  const restored = restoreProjectTabs(tree, {
    tabs: [
      { id: "pending-17", title: "New" },
      { id: "gone", title: "gone", requestId: 99 },
      { id: "ex-gone", title: "x", requestId: 1, exampleId: 51 },
      { id: "e", title: "stale", requestId: 1, exampleId: 50, editorSubTab: "headers" },
      { id: "r2", title: "Stored name", requestId: 2, folderId: 20, isHidden: false },
      { junk: true } as never,
    ],
    activeTabId: "gone",
  });
  expect(restored.tabs.map((t) => [t.id, t.title, t.isHidden === true])).toEqual([
    ["e", "Created", false],
    ["r2", "Stored name", false],
    ["parent-1", "List users", true],
  ]);
  expect(restored.activeTabId).toBe("r2");
  const [e, r2, parent] = restored.tabs;
  expect(e).toMatchObject({
    requestId: 1,
    exampleId: 50,
    folderId: 10,
    projectId: 100,
    editorSubTab: "headers",
    isDirty: false,
    request: { method: "GET", url: "http://api/users" },
  });
  expect(e?.baselineExampleResponse).toEqual(expect.any(String));
  expect(r2).toMatchObject({ requestId: 2, projectId: 200, request: { method: "POST" }, isDirty: false });
  expect(parent?.baselineRequest).toEqual(parent?.request);
  expect(parent?.baselineRequest).not.toBe(parent?.request);
});

test("restoring keeps a stored active tab that came back", () => {
  const restored = restoreProjectTabs(tree, {
    tabs: [
      { id: "a", title: "", requestId: 1 },
      { id: "b", title: "", requestId: 2 },
    ],
    activeTabId: "a",
  });
  expect(restored.activeTabId).toBe("a");
  expect(restored.tabs.some((t) => t.id.startsWith("parent-"))).toBe(false);
});
