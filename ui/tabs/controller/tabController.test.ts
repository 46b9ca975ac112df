import { normalizeWorkspaceTree, type WorkspaceTree } from "../../service";
import {
  TabStore,
  blankResponse,
  memberTabsScope,
  readProjectTabs,
  restoreProjectTabs,
  saveAllProjectTabs,
  saveProjectsTabs,
} from "../store";
import { createTabController } from "./tabController";

// Workspace 9: project 1 (folder 10, requests 1, 2 and 3). Workspace 4: project 1 too, by id.
const tree9: WorkspaceTree = normalizeWorkspaceTree({
  id: 9,
  projects: [
    {
      id: 1,
      folders: [
        {
          id: 10,
          requests: [
            { id: 1, name: "List" },
            { id: 2, name: "Make" },
            { id: 3, name: "Send" },
          ],
        },
      ],
    },
  ],
});
const tree4: WorkspaceTree = normalizeWorkspaceTree({
  id: 4,
  projects: [{ id: 1, folders: [{ id: 10, requests: [{ id: 5, name: "Other" }] }] }],
});

function controllerWith(activeId: number | null, workspace: WorkspaceTree | null) {
  const onWorkspaceChange = vi.fn();
  const controller = createTabController({
    tabs: TabStore.getState,
    stored: {
      read: readProjectTabs,
      restore: restoreProjectTabs,
      saveAll: saveAllProjectTabs,
      saveProjects: saveProjectsTabs,
    },
    upsertExample: () => {},
    onWorkspaceChange,
    leaveEnvironments: () => {},
  });
  // What the binding does at each render, in its effects' order.
  const render = (next: { activeId: number | null; workspace: WorkspaceTree | null }, project: number | null) => {
    controller.configure(next);
    controller.followWorkspace();
    controller.showProject(project);
    controller.storeTabs(project);
    controller.openSelectedRequest(project);
  };
  render({ activeId, workspace }, null);
  onWorkspaceChange.mockClear();
  return { controller, render, onWorkspaceChange };
}

const titles = () => TabStore.getState().tabs.map((t) => t.title);

// Tabs are stored under the member signed in.
const MEMBER = "0912";
const scope = (workspaceId: number) => memberTabsScope(MEMBER, workspaceId);

beforeEach(() => {
  localStorage.clear();
  TabStore.getState().reset();
  TabStore.getState().claimTabs(MEMBER);
});

test("while the new workspace's tree is not there yet, the old tree neither loads nor stores its tabs", () => {
  const { controller, render, onWorkspaceChange } = controllerWith(9, tree9);
  controller.selectRequest({ requestId: 2, folderId: 10 });
  render({ activeId: 9, workspace: tree9 }, 1);
  render({ activeId: 9, workspace: tree9 }, 1);
  expect(titles()).toEqual(["Make"]);

  // Switched: the data still holds workspace 9's tree, with the same project and folder ids.
  render({ activeId: 4, workspace: tree9 }, 1);
  expect(onWorkspaceChange).toHaveBeenCalledTimes(1);
  expect(readProjectTabs(scope(9), 1)?.tabs.map((t) => t.title)).toEqual(["Make"]);
  controller.selectRequest({ requestId: 2, folderId: 10 });
  render({ activeId: 4, workspace: tree9 }, 1);
  expect(titles()).toEqual([]);
  expect(readProjectTabs(scope(4), 1) ?? null).toBeNull();

  // Its own tree arrives: its project's tabs are its own.
  controller.selectRequest({ requestId: 5, folderId: 10 });
  render({ activeId: 4, workspace: tree4 }, 1);
  render({ activeId: 4, workspace: tree4 }, 1);
  expect(titles()).toEqual(["Other"]);
  expect(readProjectTabs(scope(4), 1)?.tabs.map((t) => t.title)).toEqual(["Other"]);
});

test("a dirty tab's close waits for the answer, and the shortcuts see that at once; a clean one closes and selects the next", () => {
  const { controller, render } = controllerWith(9, tree9);
  controller.selectRequest({ requestId: 1, folderId: 10 });
  render({ activeId: 9, workspace: tree9 }, 1);
  render({ activeId: 9, workspace: tree9 }, 1);
  controller.selectRequest({ requestId: 2, folderId: 10 });
  render({ activeId: 9, workspace: tree9 }, 1);
  const [list, make] = TabStore.getState().tabs;
  TabStore.getState().updateTabRequest(make!.id, { url: "http://draft" });

  controller.requestCloseTab(TabStore.getState().tabs[1]!);
  expect(controller.pendingCloseTabRef.current?.id).toBe(make!.id);
  expect(titles()).toEqual(["List", "Make"]);

  controller.requestCloseTab(list!);
  expect(titles()).toEqual(["Make"]);
  expect(controller.getState().selection).toEqual({ kind: "request", requestId: 2, folderId: 10 });
  expect(controller.selectionKindRef.current).toBe("request");
});

// "Close all" over List (unsaved), Make (clean) and Send (unsaved), answered as the dialog does.
type Answer = "discard" | "cancel";
test.each<[string, Answer[], string[]]>([
  ["each unsaved tab is asked about in turn", ["discard", "discard"], []],
  ["Cancel on the first keeps the second open, unasked", ["cancel"], ["List", "Send"]],
  ["Cancel on the second keeps only that one", ["discard", "cancel"], ["Send"]],
])("%s", (_case, answers, left) => {
  const { controller, render } = controllerWith(9, tree9);
  for (const requestId of [1, 2, 3]) {
    controller.selectRequest({ requestId, folderId: 10 });
    render({ activeId: 9, workspace: tree9 }, 1);
    render({ activeId: 9, workspace: tree9 }, 1);
  }
  const [list, , send] = TabStore.getState().tabs;
  TabStore.getState().updateTabRequest(list!.id, { url: "http://list-draft" });
  TabStore.getState().updateTabRequest(send!.id, { url: "http://send-draft" });

  for (const tab of [...TabStore.getState().tabs]) controller.requestCloseTab(tab);
  const asked: string[] = [];
  for (const answer of answers) {
    const pending = controller.pendingCloseTabRef.current!;
    // The tab asked about is the one shown.
    expect(TabStore.getState().activeTabId).toBe(pending.id);
    asked.push(pending.title);
    if (answer === "discard") controller.discardAndCloseTab(pending);
    controller.setPendingCloseTab(null);
  }
  expect(asked).toEqual(["List", "Send"].slice(0, answers.length));
  expect(controller.pendingCloseTabRef.current).toBeNull();
  expect(titles()).toEqual(left);
});

test("an example tab whose response was edited waits for the answer before it closes", () => {
  const withExample = normalizeWorkspaceTree({
    id: 9,
    projects: [
      {
        id: 1,
        folders: [
          {
            id: 10,
            requests: [{ id: 1, name: "List", examples: [{ id: 7, name: "Ok", response: "{}", status: 200 }] }],
          },
        ],
      },
    ],
  });
  const { controller, render } = controllerWith(9, withExample);
  controller.openExample({ exampleId: 7, requestId: 1, folderId: 10 });
  render({ activeId: 9, workspace: withExample }, 1);
  const tab = TabStore.getState().tabs.find((t) => t.exampleId === 7)!;
  TabStore.getState().setTabExampleResponse(tab.id, {
    ...blankResponse(),
    status: 404,
    statusText: "Not Found",
    ok: false,
    body: "{}",
  });

  controller.requestCloseTab(TabStore.getState().tabs.find((t) => t.id === tab.id)!);
  expect(controller.pendingCloseTabRef.current?.id).toBe(tab.id);
  expect(TabStore.getState().tabs.some((t) => t.id === tab.id)).toBe(true);
});

// Two members on one window: ana's session ends with a draft open; then ben, or ana again, signs in.
test.each<[string, string, string[], string | null]>([
  ["the next member finds none of the last member's tabs, stored or open", "ben", [], null],
  ["the member who comes back finds the tab and its draft", MEMBER, ["Make"], "http://draft"],
])("%s", (_case, next, expectedTitles, expectedUrl) => {
  const first = controllerWith(9, tree9);
  first.controller.selectRequest({ requestId: 2, folderId: 10 });
  first.render({ activeId: 9, workspace: tree9 }, 1);
  first.render({ activeId: 9, workspace: tree9 }, 1);
  TabStore.getState().updateTabRequest(TabStore.getState().tabs[0]!.id, { url: "http://draft" });
  first.render({ activeId: 9, workspace: tree9 }, 1);

  // The session ends under the open window, whose cleared cache then holds no workspace; the
  // next sign-in mounts a window of its own, and the profile comes before the workspaces.
  TabStore.getState().claimTabs(null);
  first.render({ activeId: 9, workspace: tree9 }, null);
  expect(titles()).toEqual([]);
  const none = { activeId: null, workspace: null };
  first.render(none, null);
  const second = controllerWith(none.activeId, none.workspace);
  TabStore.getState().claimTabs(next);
  second.render(none, null);
  second.render({ activeId: 9, workspace: tree9 }, null);
  second.render({ activeId: 9, workspace: tree9 }, 1);
  expect(titles()).toEqual(expectedTitles);
  expect(TabStore.getState().tabs[0]?.request?.url ?? null).toBe(expectedUrl);
  expect(readProjectTabs(memberTabsScope(next, 9), 1)?.tabs.map((t) => t.title) ?? []).toEqual(expectedTitles);
});
