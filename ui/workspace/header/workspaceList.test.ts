import type { MergedWorkspace } from "../../sync";
import { groupWorkspaces, successorAfterDelete, workspaceInitials } from "./workspaceList";

const ws = (id: number, name: string, isInvited = false): MergedWorkspace => ({
  id,
  slug: `s${id}`,
  name,
  created_at: "",
  isInvited,
});

test.each([
  ["Quvo Team Space", "QT"],
  ["  billing   api ", "BA"],
  ["solo", "S"],
  ["éclair ünit", "ÉÜ"],
  ["", ""],
])("initials of %j are %j", (name, initials) => {
  expect(workspaceInitials(name)).toBe(initials);
});

describe("groupWorkspaces", () => {
  test("own and invited together give two headed groups, each in list order", () => {
    const list = [ws(1, "A"), ws(7, "Guest", true), ws(2, "B")];
    expect(groupWorkspaces(list).map((g) => [g.heading, g.items.map((w) => w.id)])).toEqual([
      ["Your workspaces", [1, 2]],
      ["Invited", [7]],
    ]);
  });

  test.each([
    ["only own", [ws(1, "A"), ws(2, "B")]],
    ["only invited", [ws(3, "C", true)]],
  ])("%s: one list without a heading", (_name, list) => {
    expect(groupWorkspaces(list)).toEqual([{ heading: null, items: list }]);
  });

  test("no workspaces, no groups", () => expect(groupWorkspaces([])).toEqual([]));
});

describe("successorAfterDelete", () => {
  const list = [ws(5, "Guest", true), ws(1, "A"), ws(2, "B")];
  test.each([
    ["the first own one other than the deleted", 1, 2],
    ["the first own one when another is deleted", 2, 1],
    ["an id given as text still matches", "1" as unknown as number, 2],
  ])("%s", (_name, deleted, successor) => {
    expect(successorAfterDelete(list, deleted)).toBe(successor);
  });

  test("the last own workspace deleted: none, even with invited ones left", () => {
    expect(successorAfterDelete([ws(5, "Guest", true), ws(1, "A")], 1)).toBeNull();
  });
});
