import { act, renderHook } from "@testing-library/react";
import type { WorkspaceTree } from "../service";
import { DISABLED_VARIABLES_KEY } from "./disabledVariables";
import { memoryStorage } from "../test-support/environments/testStorage";
import { useEnvironmentState } from "./useEnvironmentState";

const tree = {
  id: 4,
  slug: "w",
  name: "W",
  environments: [],
  projects: [
    {
      id: 8,
      name: "P",
      color: "",
      folders: [],
      environments: [
        { id: "12", name: "b", value: "2" },
        { id: 3, name: "a", value: "1" },
      ],
    },
    { id: 9, name: "Q", color: "", folders: [], environments: [{ id: 12, name: "other", value: "" }] },
  ],
} as unknown as WorkspaceTree;

describe("the environments state", () => {
  it("sends and suggests only enabled variables, keeps the choice per project, and stores it", () => {
    const storage = memoryStorage();
    const { result, rerender } = renderHook(
      ({ project }) => useEnvironmentState(4, tree, true, 100, project, storage),
      { initialProps: { project: "8" as string | number } },
    );
    expect(result.current.environmentsPayload).toBe(
      '[{"id":3,"name":"a","value":"1"},{"id":12,"name":"b","value":"2"}]',
    );
    act(() => result.current.handleToggleEnvironmentActive("12", false));
    expect(result.current.envs.map((v) => v.name)).toEqual(["a"]);
    expect(result.current.allCurrentProjectEnvironments.map((v) => v.name)).toEqual(["b", "a"]);
    expect(result.current.isEnvironmentActive(12)).toBe(false);
    expect(JSON.parse(storage.getItem(DISABLED_VARIABLES_KEY)!)).toEqual({ "4": { "8": [12] } });
    rerender({ project: 9 });
    expect(result.current.envs.map((v) => v.name)).toEqual(["other"]);

    // A fresh state (a restart) reads the stored choice.
    const again = renderHook(() => useEnvironmentState(4, tree, true, 100, 8, storage));
    expect(again.result.current.envs.map((v) => v.name)).toEqual(["a"]);
  });

  it("gives an empty payload while the loaded tree is not the active workspace's", () => {
    const { result } = renderHook(() => useEnvironmentState(5, tree, false, 0, 8, memoryStorage()));
    expect(result.current.environmentsPayload).toBe("");
  });

  it("asks before closing with unsaved changes", () => {
    const { result } = renderHook(() => useEnvironmentState(4, tree, true, 0, 8, memoryStorage()));
    act(() => result.current.openEnvironmentsManager());
    act(() => result.current.setEnvDirty(true));
    act(() => result.current.requestCloseEnvironmentsManager());
    expect([result.current.environmentsOpen, result.current.pendingCloseEnv]).toEqual([true, true]);
    act(() => result.current.setEnvDirty(false));
    act(() => result.current.requestCloseEnvironmentsManager());
    expect(result.current.environmentsOpen).toBe(false);
  });

  it("asks over the panel when its tab is not the one shown", () => {
    const { result } = renderHook(() => useEnvironmentState(4, tree, true, 0, 8, memoryStorage()));
    act(() => result.current.openEnvironmentsManager());
    act(() => result.current.setEnvironmentsTabActive(false));
    act(() => result.current.setEnvDirty(true));
    act(() => result.current.requestCloseEnvironmentsManager());
    expect([
      result.current.environmentsOpen,
      result.current.environmentsTabActive,
      result.current.pendingCloseEnv,
    ]).toEqual([true, true, true]);
  });
});
