import { createEnvironmentsPanelController, type PanelCalls, type PanelView } from "./environmentsPanelController";
import { changeDraft, draftScope, keptDraft, PanelDrafts } from "./panelDrafts";

const payload = (...rows: Array<[number, string, string]>) =>
  JSON.stringify(rows.map(([id, name, value]) => ({ id, name, value })));

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => ((resolve = res), (reject = rej)));
  return { promise, resolve, reject };
}

function panel(view: PanelView) {
  const calls = { create: vi.fn(), update: vi.fn(), remove: vi.fn() } satisfies Record<keyof PanelCalls, unknown>;
  const toast = { error: vi.fn(), success: vi.fn() };
  const controller = createEnvironmentsPanelController(
    {
      drafts: { change: changeDraft, kept: keptDraft },
      calls: () => calls as unknown as PanelCalls,
      toast,
      errorText: (e) => String((e as Error).message),
      now: () => 1000,
    },
    view,
  );
  controller.load();
  const show = (patch: Partial<PanelView>) => {
    view = { ...view, ...patch };
    controller.configure(view);
    controller.load();
  };
  return { controller, calls, toast, show };
}

const rowsOf = (workspaceId: number, projectId: number) =>
  keptDraft(draftScope(workspaceId, projectId))?.rows.map(
    (r) => `${r.name}=${r.value}${r.value !== r.origValue ? "*" : ""}`,
  );

beforeEach(() => PanelDrafts.setState({ drafts: {} }));

describe("the environments panel's controller", () => {
  it("holds a refresh that comes during a save until the save settles, keeping what was typed meanwhile", async () => {
    const first = payload([1, "a", "1"], [2, "b", "2"]);
    const { controller, calls, show } = panel({
      workspaceId: 4,
      projectId: 8,
      workspaceLoading: false,
      payload: first,
    });
    controller.editRow(1, { value: "1-new" });
    const answer = deferred<unknown>();
    calls.update.mockReturnValueOnce(answer.promise);
    const saving = controller.save();
    expect(controller.getState().running).toBe(true);

    // Typed while the save runs, then the service's refresh echoes the save.
    controller.editRow(2, { value: "2-typed" });
    show({ payload: payload([1, "a", "1-new"], [2, "b", "2"]) });
    expect(rowsOf(4, 8)).toEqual(["a=1-new*", "b=2-typed*"]);

    answer.resolve({});
    await expect(saving).resolves.toBe(true);
    expect(rowsOf(4, 8)).toEqual(["a=1-new", "b=2-typed*"]);
    expect(controller.getState().running).toBe(false);
  });

  it("writes a save's answers into the project saved, though another is shown by then", async () => {
    const { controller, calls, show } = panel({
      workspaceId: 4,
      projectId: 8,
      workspaceLoading: false,
      payload: payload([1, "a", "1"]),
    });
    controller.editNewRow({ adding: true, newName: " token ", newValue: "t" });
    const answer = deferred<unknown>();
    calls.create.mockReturnValueOnce(answer.promise);
    const saving = controller.save();
    show({ projectId: 9, payload: payload([5, "other", ""]) });
    answer.resolve({ data: { id: 77 } });
    await saving;
    expect(calls.create).toHaveBeenCalledWith({ name: "token", value: "t" });
    expect(rowsOf(4, 8)).toEqual(["a=1", "token=t"]);
    expect(keptDraft(draftScope(4, 8))?.adding).toBe(false);
    expect(rowsOf(4, 9)).toEqual(["other="]);
  });

  it("sends nothing without a change, and a failed delete is told and leaves the row", async () => {
    const { controller, calls, toast } = panel({
      workspaceId: 4,
      projectId: 8,
      workspaceLoading: false,
      payload: payload([1, "a", "1"]),
    });
    await expect(controller.save()).resolves.toBe(false);
    expect(calls.update).not.toHaveBeenCalled();

    calls.remove.mockRejectedValueOnce(new Error("Forbidden"));
    await expect(controller.remove(keptDraft(draftScope(4, 8))!.rows[0]!)).rejects.toThrow("Forbidden");
    expect(toast.error).toHaveBeenCalledWith("Forbidden");
    expect(rowsOf(4, 8)).toEqual(["a=1"]);
  });

  it("loads nothing while the workspace loads, and a discard goes back to the service's rows", () => {
    const { controller, show } = panel({
      workspaceId: 4,
      projectId: 8,
      workspaceLoading: true,
      payload: payload([1, "a", "1"]),
    });
    expect(keptDraft(draftScope(4, 8))).toBeUndefined();
    show({ workspaceLoading: false });
    controller.applyDeferred({ kind: "create", name: "fresh", value: "f" });
    controller.editRow(1, { value: "x" });
    expect(rowsOf(4, 8)).toEqual(["a=x*", "fresh=f*"]);
    controller.discard();
    expect(rowsOf(4, 8)).toEqual(["a=1"]);
  });
});
