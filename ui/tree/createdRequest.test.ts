import { normalizeWorkspaceTree } from "../service";
import { createdRequestId } from "./index";

// Folder 10 holds an older "Users" (id 50) before the call; afterwards also the new one (id 7:
// ids need not grow) and another member's "Users" in another folder.
const tree = (
  requests: Array<{ id: number | string; name: string }>,
  other: Array<{ id: number; name: string }> = [],
) =>
  normalizeWorkspaceTree({
    id: 1,
    projects: [
      {
        id: 1,
        folders: [
          { id: 10, requests },
          { id: 20, requests: other },
        ],
      },
    ],
  });
const before = tree([{ id: 50, name: "Users" }]);
const after = tree(
  [
    { id: 50, name: "Users" },
    { id: "7", name: "Users" },
  ],
  [{ id: 90, name: "Users" }],
);

test.each<[string, unknown, number | null]>([
  ["the id the service answers", { data: { id: 7 } }, 7],
  ["a digit-string id", { data: { id: "7" } }, 7],
  ["no id: the new request of that name in the folder", { data: {} }, 7],
  ["an id that existed before: not taken, the new one found instead", { data: { id: 50 } }, 7],
  ["nothing readable at all", null, 7],
])("%s", (_, answer, id) => {
  expect(createdRequestId(answer, before, after, 10, "Users")).toBe(id);
});

test("without a new request of that name, no id: an older request of the name is never taken", () => {
  expect(createdRequestId({ data: {} }, before, before, 10, "Users")).toBeNull();
  expect(createdRequestId({ data: { id: 50 } }, before, before, 10, "Users")).toBeNull();
  expect(createdRequestId({ data: {} }, before, after, 10, "Orders")).toBeNull();
});
