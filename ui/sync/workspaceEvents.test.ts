import { QueryClient } from "@tanstack/react-query";
import {
  exampleKey,
  normalizeWorkspaceTree,
  workspaceTreeKey,
  workspacesQueryKey,
  type Folder,
  type WorkspaceList,
  type WorkspaceTree,
} from "../service";
import { WORKSPACE_EVENTS, applyWorkspaceEvent } from "./workspaceEvents";
import { registerReorderCoordinator, subscribeExampleEvents, subscribeRequestEvents } from "./syncListeners";

// Workspace 1: project 10 ("P", variable 100) with root folder 20 (requests 30 "A" with example
// 40, and 31 "B"; sub-folder 21 "Sub" holding request 32) and root folder 22; project 11 ("Q")
// with root folder 23 and variable 101.
const fixture = () =>
  normalizeWorkspaceTree({
    id: 1,
    slug: "w",
    name: "W",
    projects: [
      {
        id: 10,
        name: "P",
        color: "#111",
        environments: [{ id: 100, name: "base", value: "x" }],
        folders: [
          {
            id: 20,
            name: "F",
            requests: [
              {
                id: 30,
                folder_id: 20,
                order: 0,
                name: "A",
                method: "GET",
                url: "u",
                examples: [{ id: 40, name: "E", status: "200" }],
              },
              { id: 31, folder_id: 20, order: 1, name: "B" },
            ],
            children: [{ id: 21, name: "Sub", requests: [{ id: 32, folder_id: 21, name: "C" }] }],
          },
          { id: 22, name: "G" },
        ],
      },
      { id: 11, name: "Q", environments: [{ id: 101, name: "other", value: "y" }], folders: [{ id: 23, name: "H" }] },
    ],
  });

const listFixture = (): WorkspaceList => ({
  workspaces: [
    { id: 1, slug: "w", name: "W", created_at: "2026-01-01T00:00:00Z" },
    { id: 2, slug: "v", name: "V" },
  ],
  invited_workspaces: [{ id: 3, slug: "i", name: "I" }],
});

interface Outcome {
  cache: QueryClient;
  tree: WorkspaceTree | undefined;
  list: WorkspaceList | undefined;
  notices: unknown[];
}

function run(event: string, payload: unknown, options: { withList?: boolean } = {}): Outcome {
  const cache = new QueryClient();
  cache.setQueryData(workspaceTreeKey(1), fixture());
  if (options.withList !== false) cache.setQueryData(workspacesQueryKey, listFixture());
  const notices: unknown[] = [];
  const stops = [subscribeRequestEvents((e) => notices.push(e)), subscribeExampleEvents((e) => notices.push(e))];
  try {
    applyWorkspaceEvent(cache, 1, event, payload);
  } finally {
    for (const stop of stops) stop();
  }
  return {
    cache,
    tree: cache.getQueryData(workspaceTreeKey(1)),
    list: cache.getQueryData(workspacesQueryKey),
    notices,
  };
}

// Where things sit: project → folders (requests with their examples, sub-folders), by id and name.
function layout(tree: WorkspaceTree | undefined): unknown {
  const folder = (f: Folder): unknown => [
    f.id,
    f.name,
    f.requests.map((r) => [r.id, r.name, ...(r.examples ?? []).map((e) => e.id)]),
    f.children.map(folder),
  ];
  return tree?.projects.map((p) => [p.id, p.name, p.folders.map(folder)]);
}
const requestsOf = (tree: WorkspaceTree | undefined, folderId: number) => {
  const find = (folders: Folder[]): Folder | undefined =>
    folders.map((f) => (f.id === folderId ? f : find(f.children))).find(Boolean);
  return tree && find(tree.projects.flatMap((p) => p.folders))?.requests.map((r) => r.id);
};
const allFolders = (tree: WorkspaceTree | undefined): Folder[] => {
  const walk = (folders: Folder[]): Folder[] => folders.flatMap((f) => [f, ...walk(f.children)]);
  return tree ? walk(tree.projects.flatMap((p) => p.folders)) : [];
};
/** A request as [id, name, its example ids…], wherever it sits. */
const requestRow = (tree: WorkspaceTree | undefined, requestId: number) => {
  const request = allFolders(tree)
    .flatMap((f) => f.requests)
    .find((r) => r.id === requestId);
  return request && [request.id, request.name, ...(request.examples ?? []).map((e) => e.id)];
};
const childRows = (tree: WorkspaceTree | undefined, folderId: number) => {
  const folder = allFolders(tree).find((f) => f.id === folderId);
  return folder?.children.map((c) => [c.id, c.name, c.requests.map((r) => r.id), c.children.map((g) => g.id)]);
};
const variables = (tree: WorkspaceTree | undefined, projectIndex: number) => tree?.projects[projectIndex]?.environments;
const baseline = layout(fixture());

afterEach(() => registerReorderCoordinator(null));

type Check = (outcome: Outcome) => void;
const rows: [string, string, unknown, Check][] = [
  [
    "workspace.created",
    "well-formed",
    { workspace: { id: 9, slug: "n", name: "New", created_at: "t" } },
    ({ list }) => expect(list?.workspaces.at(-1)).toEqual({ id: 9, slug: "n", name: "New", created_at: "t" }),
  ],
  [
    "workspace.created",
    "digits, number name, no date",
    { workspace: { id: "9", name: 5 } },
    ({ list }) => {
      expect(list?.workspaces.at(-1)).toMatchObject({ id: 9, slug: "", name: "5" });
      expect(Date.parse(list!.workspaces.at(-1)!.created_at!)).not.toBeNaN();
    },
  ],
  [
    "workspace.created",
    "already listed",
    { workspace: { id: "2", name: "again" } },
    ({ list }) => expect(list).toEqual(listFixture()),
  ],
  [
    "workspace.updated",
    "well-formed",
    { workspace: { id: 1, name: "Renamed", slug: "r" } },
    ({ tree, list }) => {
      expect([tree?.name, tree?.slug]).toEqual(["Renamed", "r"]);
      expect(list?.workspaces[0]).toMatchObject({ name: "Renamed", slug: "r" });
    },
  ],
  [
    "workspace.updated",
    "name only, slug null",
    JSON.stringify({ data: { workspace: { id: 1, name: "Only", slug: null } } }),
    ({ tree }) => expect([tree?.name, tree?.slug]).toEqual(["Only", "w"]),
  ],
  [
    "workspace.deleted",
    "well-formed",
    { workspace: { id: 1 }, id: 1 },
    ({ tree, list }) => {
      expect(tree).toBeUndefined();
      expect(list?.workspaces.map((w) => w.id)).toEqual([2]);
    },
  ],
  [
    "project.imported",
    "well-formed: marked stale, unchanged",
    { workspace_id: 1, project_id: 12 },
    ({ cache, tree }) => {
      expect(tree).toEqual(fixture());
      expect(cache.getQueryState(workspaceTreeKey(1))?.isInvalidated).toBe(true);
    },
  ],
  [
    "project.created",
    "well-formed with folders",
    { project: { id: 12, name: "R", folders: [{ id: 24, name: "I", requests: [{ id: 33, name: "R1" }] }] } },
    ({ tree }) => expect(layout(tree)).toEqual([...(baseline as unknown[]), [12, "R", [[24, "I", [[33, "R1"]], []]]]]),
  ],
  [
    "project.created",
    "under data, no folders",
    { data: { project: { id: "12", name: "R" } } },
    ({ tree }) => expect(tree?.projects.at(-1)).toMatchObject({ id: 12, folders: [] }),
  ],
  [
    "project.created",
    "existing id",
    { project: { id: 10, name: "dup" } },
    ({ tree }) => expect(layout(tree)).toEqual(baseline),
  ],
  [
    "project.updated",
    "well-formed, folders kept",
    { project: { id: 10, name: "P2", folders: [] } },
    ({ tree }) => {
      expect(tree?.projects[0]).toMatchObject({ name: "P2", color: "#111" });
      expect(requestsOf(tree, 20)).toEqual([30, 31]);
    },
  ],
  [
    "project.deleted",
    "well-formed",
    { project: { id: 11, workspace_id: 1 }, id: 11 },
    ({ tree }) => expect(tree?.projects.map((p) => p.id)).toEqual([10]),
  ],
  [
    "project.deleted",
    "only the payload's id",
    { id: "11" },
    ({ tree }) => expect(tree?.projects.map((p) => p.id)).toEqual([10]),
  ],
  [
    "folder.created",
    "child",
    { folder: { id: 25, name: "New", project_id: 10, parent_id: 21 } },
    ({ tree }) => expect(childRows(tree, 21)).toEqual([[25, "New", [], []]]),
  ],
  [
    "folder.created",
    "root, camelCase parents",
    { folder: { id: 25, name: "Root", projectId: "11", parentId: null } },
    ({ tree }) => expect(tree?.projects[1]?.folders.map((f) => f.id)).toEqual([23, 25]),
  ],
  [
    "folder.created",
    "no parent or project",
    { folder: { id: 25 } },
    ({ tree }) => expect(layout(tree)).toEqual(baseline),
  ],
  [
    "folder.updated",
    "renamed",
    { folder: { id: 22, project_id: 10, parent_id: null, name: "G2" } },
    ({ tree }) => expect(tree?.projects[0]?.folders[1]?.name).toBe("G2"),
  ],
  [
    "folder.updated",
    "moved under another folder",
    { folder: { id: 22, project_id: 10, parent_id: 21, name: "G" } },
    ({ tree }) => {
      expect(tree?.projects[0]?.folders.map((f) => f.id)).toEqual([20]);
      expect(tree?.projects[0]?.folders[0]?.children[0]?.children.map((f) => f.id)).toEqual([22]);
    },
  ],
  [
    "folder.updated",
    "moved to another project's root",
    { folder: { id: 21, project_id: 11, parent_id: null } },
    ({ tree }) => expect(tree?.projects[1]?.folders.map((f) => f.id)).toEqual([23, 21]),
  ],
  [
    "folder.deleted",
    "well-formed",
    { folder: { id: 21, project_id: 10, parent_id: 20 }, id: 21 },
    ({ tree }) => expect(tree?.projects[0]?.folders[0]?.children).toEqual([]),
  ],
  [
    "folder.deleted",
    "only the payload's id",
    { id: 22 },
    ({ tree }) => expect(tree?.projects[0]?.folders.map((f) => f.id)).toEqual([20]),
  ],
  [
    "request.created",
    "well-formed",
    { request: { id: 34, folder_id: 20, order: 1, name: "N" } },
    ({ tree, notices }) => {
      expect(requestsOf(tree, 20)).toEqual([30, 31, 34]);
      expect(notices).toEqual([{ workspaceId: 1, requestId: 34, event: "request.created" }]);
    },
  ],
  [
    "request.created",
    "parent on the payload, digits, as JSON text",
    JSON.stringify({ folderId: "21", request: { id: "34", order: 0 } }),
    ({ tree, notices }) => {
      expect(requestsOf(tree, 21)).toEqual([32, 34]);
      expect(notices).toHaveLength(1);
    },
  ],
  [
    "request.created",
    "no folder",
    { request: { id: 34 } },
    ({ tree, notices }) => {
      expect(layout(tree)).toEqual(baseline);
      expect(notices).toEqual([]);
    },
  ],
  [
    "request.updated",
    "renamed, examples kept",
    { request: { id: 30, folder_id: 20, name: "A2", order: 0 } },
    ({ tree, notices }) => {
      expect(requestRow(tree, 30)).toEqual([30, "A2", 40]);
      expect(notices).toEqual([{ workspaceId: 1, requestId: 30, event: "request.updated" }]);
    },
  ],
  [
    "request.updated",
    "moved to another folder",
    { request: { id: "31", folderId: 22, name: "B" } },
    ({ tree }) => {
      expect(requestsOf(tree, 20)).toEqual([30]);
      expect(requestsOf(tree, 22)).toEqual([31]);
    },
  ],
  [
    "request.updated",
    "inside original",
    { request: { original: { data: { id: 31, folder_id: 20, name: "B3" } } } },
    ({ tree }) => expect(requestRow(tree, 31)?.[1]).toBe("B3"),
  ],
  [
    "request.deleted",
    "well-formed",
    { request: { id: 31, folder_id: 20 }, request_id: 31, folder_id: 20 },
    ({ tree }) => expect(requestsOf(tree, 20)).toEqual([30]),
  ],
  [
    "request.deleted",
    "no folder: found in the tree",
    { requestId: "32" },
    ({ tree }) => expect(requestsOf(tree, 21)).toEqual([]),
  ],
  [
    "requests.reordered",
    "well-formed",
    { reorder: { folder_id: 20, order: [31, 30] } },
    ({ tree }) => expect(requestsOf(tree, 20)).toEqual([31, 30]),
  ],
  [
    "requests.reordered",
    "reorder under data, unreadable ids dropped",
    { reorder: { data: { folderId: "20", order: ["31", "x", 30] } } },
    ({ tree }) => expect(requestsOf(tree, 20)).toEqual([31, 30]),
  ],
  [
    "requests.reordered",
    "folder and order at the top",
    { folder_id: 20, order: [31, 30] },
    ({ tree }) => expect(requestsOf(tree, 20)).toEqual([30, 31]),
  ],
  [
    "requests.reordered",
    "empty order",
    { reorder: { folder_id: 20, order: [] } },
    ({ tree }) => expect(requestsOf(tree, 20)).toEqual([30, 31]),
  ],
  [
    "example.created",
    "well-formed",
    { example: { id: 41, request_id: 31, name: "E2" } },
    ({ tree, notices }) => {
      expect(requestRow(tree, 31)).toEqual([31, "B", 41]);
      expect(notices).toEqual([{ workspaceId: 1, requestId: 31, exampleId: 41, event: "example.created" }]);
    },
  ],
  [
    "example.created",
    "no request",
    { example: { id: 41 } },
    ({ tree, notices }) => {
      expect(layout(tree)).toEqual(baseline);
      expect(notices).toEqual([]);
    },
  ],
  [
    "example.updated",
    "well-formed, detail set",
    { example: { id: 40, request_id: 30, name: "E3" } },
    ({ tree, notices, cache }) => {
      expect(tree?.projects[0]?.folders[0]?.requests[0]?.examples[0]?.name).toBe("E3");
      expect(cache.getQueryData(exampleKey(30, 40))).toMatchObject({ id: 40, name: "E3" });
      expect(notices).toEqual([{ workspaceId: 1, requestId: 30, exampleId: 40, event: "example.updated" }]);
    },
  ],
  [
    "example.updated",
    "no request: the holder",
    { example: { id: "40", name: "E4" } },
    ({ tree, notices }) => {
      expect(tree?.projects[0]?.folders[0]?.requests[0]?.examples[0]?.name).toBe("E4");
      expect(notices).toEqual([{ workspaceId: 1, requestId: 30, exampleId: 40, event: "example.updated" }]);
    },
  ],
  [
    "example.updated",
    "names another request: moved, no notice",
    { example: { id: 40, request_id: 32, name: "E" } },
    ({ tree, notices }) => {
      expect(requestRow(tree, 30)).toEqual([30, "A"]);
      expect(requestRow(tree, 32)).toEqual([32, "C", 40]);
      expect(notices).toEqual([]);
    },
  ],
  [
    "example.updated",
    "unknown example and request",
    { example: { id: 49, name: "x" } },
    ({ tree, notices }) => {
      expect(layout(tree)).toEqual(baseline);
      expect(notices).toEqual([]);
    },
  ],
  [
    "example.deleted",
    "well-formed",
    { example: { id: 40, request_id: 30 }, example_id: 40, request_id: 30 },
    ({ tree }) => expect(requestRow(tree, 30)).toEqual([30, "A"]),
  ],
  [
    "example.deleted",
    "only the example id",
    { exampleId: "40" },
    ({ tree }) => expect(requestRow(tree, 30)).toEqual([30, "A"]),
  ],
  [
    "environment.created",
    "well-formed",
    { environment: { id: 102, project_id: 10, name: "token", value: "t" } },
    ({ tree }) =>
      expect(variables(tree, 0)).toEqual([
        { id: 100, name: "base", value: "x" },
        { id: 102, name: "token", value: "t" },
      ]),
  ],
  [
    "environment.created",
    "known id replaces, colour as value",
    { environment: { id: "101", name: "other", color: "#fff" } },
    ({ tree }) => expect(variables(tree, 1)).toEqual([{ id: 101, name: "other", value: "#fff" }]),
  ],
  [
    "environment.created",
    "id 0",
    { environment: { id: 0, project_id: 10, name: "z" } },
    ({ tree }) => expect(variables(tree, 0)).toHaveLength(1),
  ],
  [
    "environment.updated",
    "well-formed",
    { environment: { id: 100, project_id: 10, name: "base", value: "new" } },
    ({ tree }) => expect(variables(tree, 0)).toEqual([{ id: 100, name: "base", value: "new" }]),
  ],
  [
    "environment.updated",
    "held by no project, naming none",
    { environment: { id: 109, name: "n", value: "v" } },
    ({ tree }) => {
      expect(variables(tree, 0)).toHaveLength(1);
      expect(variables(tree, 1)).toHaveLength(1);
    },
  ],
  [
    "environment.updated",
    "not added when absent",
    { environment: { id: 109, project_id: 10, name: "n" } },
    ({ tree }) => expect(variables(tree, 0)).toHaveLength(1),
  ],
  [
    "environment.deleted",
    "well-formed",
    { environment: { id: 101, project_id: 11 }, id: 101 },
    ({ tree }) => expect(variables(tree, 1)).toEqual([]),
  ],
  ["environment.deleted", "only the payload's id", { id: 100 }, ({ tree }) => expect(variables(tree, 0)).toEqual([])],
];

test.each(rows)("%s, %s", (event, _variant, payload, check) => check(run(event, payload)));

test("every event has at least one row, and the twenty are listened to by their exact names", () => {
  expect(WORKSPACE_EVENTS).toHaveLength(20);
  expect(new Set(rows.map(([event]) => event))).toEqual(new Set(WORKSPACE_EVENTS));
});

// Payloads that hold nothing to read: not JSON, not an object, an empty object, a record of
// another kind. Only the two events that need no record act.
test.each(WORKSPACE_EVENTS.filter((e) => e !== "workspace.deleted" && e !== "project.imported"))(
  "%s with unreadable payloads changes nothing",
  (event) => {
    for (const payload of [
      "{not json",
      null,
      42,
      [],
      {},
      { other: { id: 30 } },
      JSON.stringify({ data: "also not json" }),
    ]) {
      const { tree, list, notices } = run(event, payload);
      expect(tree).toEqual(fixture());
      expect(list).toEqual(listFixture());
      expect(notices).toEqual([]);
    }
  },
);

test("a leading dot is dropped from the name, an unknown name and another workspace's tree change nothing", () => {
  expect(requestsOf(run(".requests.reordered", { reorder: { folder_id: 20, order: [31, 30] } }).tree, 20)).toEqual([
    31, 30,
  ]);
  expect(run("request.moved", { request: { id: 30, folder_id: 22 } }).tree).toEqual(fixture());
  const cache = new QueryClient();
  cache.setQueryData(workspaceTreeKey(1), fixture());
  applyWorkspaceEvent(cache, 2, "folder.deleted", { id: 20 });
  expect(cache.getQueryData(workspaceTreeKey(1))).toEqual(fixture());
});

test("workspace.created without a cached list starts one; workspace.updated without one creates none", () => {
  expect(
    run("workspace.created", { workspace: { id: 9, name: "N", created_at: "t" } }, { withList: false }).list,
  ).toEqual({
    workspaces: [{ id: 9, slug: "", name: "N", created_at: "t" }],
    invited_workspaces: [],
  });
  expect(run("workspace.updated", { workspace: { name: "N" } }, { withList: false }).list).toBeUndefined();
});

test("an invited workspace takes the new name only; a deleted one leaves the invited list too", () => {
  const cache = new QueryClient();
  cache.setQueryData(workspacesQueryKey, listFixture());
  applyWorkspaceEvent(cache, 3, "workspace.updated", { workspace: { name: "I2", slug: "i2" } });
  expect(cache.getQueryData<WorkspaceList>(workspacesQueryKey)?.invited_workspaces).toEqual([
    { id: 3, slug: "i", name: "I2" },
  ]);
  applyWorkspaceEvent(cache, 3, "workspace.deleted", {});
  expect(cache.getQueryData<WorkspaceList>(workspacesQueryKey)?.invited_workspaces).toEqual([]);
});

test("example.updated merges into a cached example detail", () => {
  const cache = new QueryClient();
  cache.setQueryData(workspaceTreeKey(1), fixture());
  cache.setQueryData(exampleKey(30, 40), { id: 40, name: "E", body: "kept", response: "r" });
  applyWorkspaceEvent(cache, 1, "example.updated", { example: { id: 40, request_id: 30, name: "E5" } });
  expect(cache.getQueryData(exampleKey(30, 40))).toMatchObject({ id: 40, name: "E5", body: "kept", response: "r" });
});

describe("with a local reorder waiting", () => {
  test("an announced reorder of that folder is ignored; another folder's is applied", () => {
    const cancelled: number[] = [];
    registerReorderCoordinator({ cancelPending: (id) => cancelled.push(id), shouldSkipBroadcast: (id) => id === 20 });
    expect(requestsOf(run("requests.reordered", { reorder: { folder_id: 20, order: [31, 30] } }).tree, 20)).toEqual([
      30, 31,
    ]);
    const cache = new QueryClient();
    cache.setQueryData(
      workspaceTreeKey(1),
      normalizeWorkspaceTree({
        id: 1,
        projects: [{ id: 10, folders: [{ id: 21, requests: [{ id: 1 }, { id: 2, order: 1 }] }] }],
      }),
    );
    applyWorkspaceEvent(cache, 1, "requests.reordered", { reorder: { folder_id: 21, order: [2, 1] } });
    expect(requestsOf(cache.getQueryData(workspaceTreeKey(1)), 21)).toEqual([2, 1]);
    expect(cancelled).toEqual([]);
  });

  test("a request created in that folder cancels the local reorder before it is added", () => {
    const seen: unknown[] = [];
    const cache = new QueryClient();
    registerReorderCoordinator({
      cancelPending: (id) => seen.push(["cancel", id, requestsOf(cache.getQueryData(workspaceTreeKey(1)), 20)]),
      shouldSkipBroadcast: () => true,
    });
    cache.setQueryData(workspaceTreeKey(1), fixture());
    applyWorkspaceEvent(cache, 1, "request.created", { request: { id: 34, folder_id: 20, order: 5 } });
    expect(seen).toEqual([["cancel", 20, [30, 31]]]);
    expect(requestsOf(cache.getQueryData(workspaceTreeKey(1)), 20)).toEqual([30, 31, 34]);
  });
});
