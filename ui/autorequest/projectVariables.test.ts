import { DISABLED_VARIABLES_KEY } from "../environments";
import { enabledVariablesOfProject } from "./projectVariables";
import { testTree } from "./testTree";

const tree = testTree([
  { id: 1, folders: [], environments: [{ id: 11, name: "base", value: "one.test" }] },
  {
    id: 2,
    folders: [],
    environments: [
      { id: 21, name: "base", value: "two.test" },
      { id: 22, name: "token", value: "t" },
    ],
  },
]);

beforeEach(() => localStorage.clear());

it("takes the run project's variables less those switched off for it on this machine", () => {
  localStorage.setItem(DISABLED_VARIABLES_KEY, JSON.stringify({ "9": { "2": [22], "1": [11] } }));
  expect(enabledVariablesOfProject(tree, 9, "2", localStorage)).toEqual([{ id: 21, name: "base", value: "two.test" }]);
  // Another workspace's switches do not apply.
  expect(enabledVariablesOfProject(tree, 8, 2, localStorage).map((v) => v.name)).toEqual(["base", "token"]);
  expect(enabledVariablesOfProject(tree, 9, 3, localStorage)).toEqual([]);
});
