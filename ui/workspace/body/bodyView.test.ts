import { describe, expect, it } from "vitest";
import { newRequestDraft } from "../../request";
import type { WorkspaceTree } from "../../service";
import type { OpenTab } from "../../tabs";
import { chooseBodyView, editorFlags, editorKeys, shownResponse, type BodyViewInput } from "./bodyView";

const tree = {
  id: 7,
  slug: "w",
  name: "W",
  environments: [],
  projects: [
    {
      id: 1,
      name: "Shop",
      color: null,
      environments: [],
      folders: [
        { id: 10, name: "Orders", requests: [], children: [{ id: 11, name: "Refunds", requests: [], children: [] }] },
      ],
    },
  ],
} as unknown as WorkspaceTree;

const draft = newRequestDraft("List", "GET");
const tab: OpenTab = {
  id: "t1",
  title: "List",
  request: draft,
  isDirty: false,
  requestId: 5,
  folderId: 10,
  projectId: 1,
};

const base: BodyViewInput = {
  environmentsOpen: false,
  environmentsTabActive: false,
  activeId: 7,
  workspace: tree,
  isWorkspaceDetailLoading: false,
  activeTabForCurrentProject: null,
  editorRequest: null,
  selection: null,
};

describe("what the body shows", () => {
  it.each<[string, Partial<BodyViewInput>, string]>([
    [
      "environments open and active, above everything",
      {
        environmentsOpen: true,
        environmentsTabActive: true,
        activeId: null,
        activeTabForCurrentProject: tab,
        editorRequest: draft,
      },
      "environments",
    ],
    [
      "environments open but its tab left",
      { environmentsOpen: true, activeTabForCurrentProject: tab, editorRequest: draft },
      "editor",
    ],
    [
      "no workspace selected, even with a stored tab",
      { activeId: null, workspace: null, activeTabForCurrentProject: tab, editorRequest: draft },
      "no-workspace",
    ],
    [
      "the workspace loading",
      { workspace: null, isWorkspaceDetailLoading: true, activeTabForCurrentProject: tab, editorRequest: draft },
      "loading",
    ],
    [
      "a shown tab with a draft, over a project selection",
      { activeTabForCurrentProject: tab, editorRequest: draft, selection: { kind: "project", projectId: 1 } },
      "editor",
    ],
    [
      "a shown tab without a draft",
      { activeTabForCurrentProject: { ...tab, request: undefined }, selection: { kind: "project", projectId: 1 } },
      "project",
    ],
    ["a project of the tree", { selection: { kind: "project", projectId: 1 } }, "project"],
    ["a project the tree no longer holds", { selection: { kind: "project", projectId: 2 } }, "workspace"],
    ["a sub-folder of the tree", { selection: { kind: "folder", folderId: 11 } }, "folder"],
    ["a folder the tree no longer holds", { selection: { kind: "folder", folderId: 99 } }, "workspace"],
    [
      "a selected request whose tab is elsewhere",
      { selection: { kind: "request", requestId: 5, folderId: 10 } },
      "workspace",
    ],
    ["a failed load: no tree, not loading", { workspace: null }, "workspace"],
  ])("%s", (_case, change, kind) => {
    expect(chooseBodyView({ ...base, ...change }).kind).toBe(kind);
  });

  it("hands the found project or folder to its page", () => {
    const folder = chooseBodyView({ ...base, selection: { kind: "folder", folderId: 11 } });
    expect(folder.kind === "folder" && folder.folder.name).toBe("Refunds");
    const project = chooseBodyView({ ...base, selection: { kind: "project", projectId: "1" as unknown as number } });
    expect(project.kind === "project" && project.project.name).toBe("Shop");
  });
});

describe("the response shown in the editor", () => {
  const exampleTab: OpenTab = { ...tab, id: "e1", exampleId: 3 };
  const stored = {
    id: 3,
    name: "Created",
    response: '{"ok":true}',
    response_info: {
      status: 201,
      statusText: "Created",
      headers: {},
      timeMs: 12,
      sizeBytes: 11,
      contentType: "application/json",
    },
  };
  const sent = {
    status: 200,
    statusText: "OK",
    ok: true,
    timeMs: 1,
    sizeBytes: 2,
    headers: {},
    body: "{}",
    contentType: "application/json",
  };

  it("shows an example tab's stored response at once, without a send", () => {
    const shown = shownResponse(null, exampleTab, stored);
    expect(shown?.status).toBe(201);
    expect(shown?.body).toContain('"ok"');
  });

  it("prefers the send's response, and shows nothing for a request tab or an empty example", () => {
    expect(shownResponse(sent, exampleTab, stored)).toBe(sent);
    expect(shownResponse(null, tab, stored)).toBeNull();
    expect(shownResponse(null, exampleTab, { id: 3, name: "Empty" })).toBeNull();
    expect(shownResponse(null, exampleTab, null)).toBeNull();
  });
});

describe("editor keys and flags", () => {
  it("keys histories and identities by tab and revision", () => {
    expect(editorKeys({ ...tab, requestRevision: 2 })).toEqual({
      revision: 2,
      urlHistoryKey: "tab:t1:v2:url",
      historyPrefix: "tab:t1:v2",
      editorIdentity: "t1:v2",
      responseIdentity: "t1:request:5",
      exampleContentKey: "t1",
    });
    const unsaved = editorKeys({ ...tab, requestId: undefined });
    expect([unsaved.revision, unsaved.responseIdentity]).toEqual([0, "t1:draft"]);
    const example = editorKeys({ ...tab, exampleId: 3 });
    expect([example.responseIdentity, example.exampleContentKey]).toEqual(["t1:example:3", "3"]);
  });

  const idle = { isPending: false };
  const busy = { isPending: true };
  const mutations = { updateRequestM: idle, createRequestM: idle, updateExampleM: idle, createExampleM: idle };
  const sent = {
    status: 200,
    statusText: "OK",
    ok: true,
    timeMs: 1,
    sizeBytes: 2,
    headers: {},
    body: "{}",
    contentType: "application/json",
  };

  it.each<[string, OpenTab, boolean, boolean]>([
    ["a saved request with a response", tab, true, true],
    ["a saved request without a response", tab, false, false],
    ["an unsaved draft", { ...tab, requestId: undefined }, true, false],
    ["an example tab", { ...tab, exampleId: 3 }, true, false],
  ])("saving as an example: %s", (_case, which, withResponse, expected) => {
    expect(editorFlags(which, withResponse ? sent : null, mutations, null).canSaveAsExample).toBe(expected);
  });

  it("is saving while any save call runs, and loading an example only until its detail arrives", () => {
    for (const key of ["updateRequestM", "createRequestM", "updateExampleM"] as const) {
      expect(editorFlags(tab, null, { ...mutations, [key]: busy }, null).saving).toBe(true);
    }
    expect(editorFlags(tab, null, { ...mutations, createExampleM: busy }, null)).toMatchObject({
      saving: false,
      isSavingExample: true,
    });
    const example = { ...tab, exampleId: 3 };
    expect(editorFlags(example, null, mutations, { isLoading: true }).isLoadingExample).toBe(true);
    expect(editorFlags(example, null, mutations, { isLoading: true, data: {} }).isLoadingExample).toBe(false);
    expect(editorFlags(tab, null, mutations, { isLoading: true }).isLoadingExample).toBe(false);
  });
});
