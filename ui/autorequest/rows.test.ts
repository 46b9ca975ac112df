import {
  readAutoRequestHistory,
  rowsFromHistory,
  runProgress,
  writeAutoRequestHistory,
  idleRow,
  type AutoRequestRow,
} from "./rows";
import { autoRequestTargets } from "./targets";
import { testTree } from "./testTree";

const tree = testTree([
  {
    id: 5,
    folders: [
      {
        id: 10,
        requests: [
          { id: 1, order: 2 },
          { id: 2, order: 1 },
        ],
        children: [{ id: 11, requests: [{ id: 3 }] }],
      },
      { id: 20, requests: [{ id: 4 }] },
    ],
  },
  { id: 6, folders: [] },
]);

describe("autoRequestTargets", () => {
  it("visits root folders in order, each folder's own requests by stored order before its children", () => {
    expect(autoRequestTargets(tree, "5").map((t) => [t.requestId, t.folderId, t.projectId])).toEqual([
      [2, 10, 5],
      [1, 10, 5],
      [3, 11, 5],
      [4, 20, 5],
    ]);
    expect(autoRequestTargets(tree, 6)).toEqual([]);
    expect(autoRequestTargets(tree, 99)).toEqual([]);
    expect(autoRequestTargets(null, 5)).toEqual([]);
  });
});

describe("history", () => {
  const targets = autoRequestTargets(tree, 5);
  beforeEach(() => window.localStorage.clear());

  it("is stored per workspace and project as the saved request's own fields plus the outcome", () => {
    const storage = window.localStorage;
    const rows: AutoRequestRow[] = [
      { ...idleRow(targets[0]!), status: "running" },
      { ...idleRow(targets[1]!), status: "success", statusCode: 201, message: "Created", durationMs: 12.5 },
    ];
    writeAutoRequestHistory("1", 5, rows, storage);
    writeAutoRequestHistory(null, 5, rows, storage); // without both ids nothing is written
    expect(Object.keys(storage)).toEqual(["quvo-auto-request-history:1:5"]);
    expect(readAutoRequestHistory(1, "5", storage)).toEqual([
      {
        requestId: 2,
        name: "r2",
        method: "GET",
        url: "http://h.test/2",
        status: "running",
        statusCode: null,
        message: null,
        durationMs: null,
      },
      {
        requestId: 1,
        name: "r1",
        method: "GET",
        url: "http://h.test/1",
        status: "success",
        statusCode: 201,
        message: "Created",
        durationMs: 12.5,
      },
    ]);
  });

  it.each([
    ["missing", undefined],
    ["not JSON", "{oops"],
    ["an object", '{"requestId":1}'],
  ])("reads as empty when %s", (_name, stored) => {
    const storage = window.localStorage;
    if (stored !== undefined) storage.setItem("quvo-auto-request-history:1:5", stored);
    expect(readAutoRequestHistory(1, 5, storage)).toEqual([]);
  });

  it("reads as empty when storage throws, and a refused write is dropped", () => {
    const refusing = {
      getItem: () => {
        throw new Error("denied");
      },
      setItem: () => {
        throw new Error("full");
      },
      removeItem: () => {},
    };
    expect(readAutoRequestHistory(1, 5, refusing)).toEqual([]);
    expect(() => writeAutoRequestHistory(1, 5, [idleRow(targets[0]!)], refusing)).not.toThrow();
  });

  it("gives each current request its last stored outcome; gone requests are ignored, new ones idle", () => {
    const rows = rowsFromHistory(targets, [
      { requestId: "2", status: "error", statusCode: null, message: "Missing URL", durationMs: 0 },
      { requestId: 77, status: "success", statusCode: 200 },
      { requestId: 3, status: "success", statusCode: 200, message: "OK", durationMs: 5 },
      { requestId: 3, status: "running", statusCode: null, message: null, durationMs: null },
    ]);
    expect(rows.map((r) => [r.target.requestId, r.status, r.statusCode, r.message, r.durationMs])).toEqual([
      [2, "error", null, "Missing URL", 0],
      [1, "idle", null, null, null],
      [3, "running", null, null, null],
      [4, "idle", null, null, null],
    ]);
  });
});

it("counts finished rows towards the progress", () => {
  const targets = autoRequestTargets(tree, 5);
  const rows = targets.map(idleRow);
  expect(runProgress(rows, 4)).toEqual({ done: 0, total: 4, percent: 0 });
  rows[0] = { ...rows[0]!, status: "success" };
  rows[1] = { ...rows[1]!, status: "error" };
  rows[2] = { ...rows[2]!, status: "running" };
  expect(runProgress(rows, 4)).toEqual({ done: 2, total: 4, percent: 50 });
  expect(runProgress([], 3)).toEqual({ done: 0, total: 3, percent: 0 });
  expect(runProgress(rows.slice(0, 3), 3).percent).toBe(67);
});
