import { memoryStorage } from "../test-support/environments/testStorage";
import {
  DISABLED_VARIABLES_KEY,
  disabledIdsFor,
  readDisabledVariables,
  setVariableActive,
  writeDisabledVariables,
} from "./disabledVariables";

describe("the disabled-variables record", () => {
  it.each([
    ["missing", null, {}],
    ["unparseable", "{nope", {}],
    ["a list", "[1,2]", {}],
    ["a number", "5", {}],
    ["stray entries", '{"1":{"2":[3,"4","x",3],"5":"no"},"6":[1]}', { "1": { "2": [3, 4] } }],
  ])("%s reads as %j", (_what, stored, record) => {
    const storage = memoryStorage();
    if (stored !== null) storage.setItem(DISABLED_VARIABLES_KEY, stored);
    expect(readDisabledVariables(storage)).toEqual(record);
  });

  it("toggles per workspace and project, with ids compared as numbers", () => {
    let record = setVariableActive({}, 1, "2", "30", false);
    record = setVariableActive(record, "1", 2, 31, false);
    record = setVariableActive(record, 1, 3, 30, false);
    expect(disabledIdsFor(record, "1", 2)).toEqual([30, 31]);
    record = setVariableActive(record, 1, 2, 30, true);
    expect(disabledIdsFor(record, 1, 2)).toEqual([31]);
    expect(disabledIdsFor(record, 1, 3)).toEqual([30]);
    expect(setVariableActive(record, null, 2, 31, true)).toBe(record);
    expect(disabledIdsFor(record, 1, null)).toEqual([]);
  });

  it("a malformed record is overwritten whole at the next change", () => {
    const storage = memoryStorage();
    storage.setItem(DISABLED_VARIABLES_KEY, "{broken");
    writeDisabledVariables(storage, setVariableActive(readDisabledVariables(storage), 4, 5, 6, false));
    expect(JSON.parse(storage.getItem(DISABLED_VARIABLES_KEY)!)).toEqual({ "4": { "5": [6] } });
  });
});
