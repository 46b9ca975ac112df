import type { OpenTab } from "../../tabs";
import { createHookLinks, exampleNamePrompt, type WorkspaceHooks } from "./workspaceController";

const target = { kind: "example" as const, requestId: 1, payload: { name: "", request: {}, response: {} } as never };
const tab = (patch: Partial<OpenTab>) => ({ id: "t", title: "List", isDirty: false, ...patch }) as OpenTab;

describe("the workspace controller's links between its hooks", () => {
  test.each([
    ["the active tab is the request's", tab({ requestId: 1, folderId: 10 }), 10],
    ["the active tab is another request's", tab({ requestId: 2, folderId: 20 }), null],
    ["the active tab has no folder yet", tab({ requestId: 1 }), null],
    ["no tab is active", undefined, null],
  ])("Save as Example prompts with the request's folder when %s", (_case, active, folder) => {
    expect(exampleNamePrompt(target, active)?.folderId ?? null).toBe(folder);
  });

  it("resets both the environments and the send state on a workspace change, and switches the environments tab off", () => {
    const links = createHookLinks();
    // Before the later hooks have answered, a call reaches nothing.
    expect(() => links.onWorkspaceChange()).not.toThrow();
    const env = { resetEnvironmentsState: vi.fn(), setEnvironmentsTabActive: vi.fn() };
    const send = { resetSendState: vi.fn() };
    const tree = { setNamePromptTarget: vi.fn() };
    links.bind({ env, send, tree, tabs: { activeTab: tab({ requestId: 1, folderId: 10 }) } } as unknown as Pick<
      WorkspaceHooks,
      "env" | "send" | "tabs" | "tree"
    >);
    links.onWorkspaceChange();
    links.setEnvironmentsTabActive(false);
    links.openExampleNamePrompt(target);
    links.openExampleNamePrompt({ ...target, requestId: 2 });
    expect(env.resetEnvironmentsState).toHaveBeenCalledTimes(1);
    expect(send.resetSendState).toHaveBeenCalledTimes(1);
    expect(env.setEnvironmentsTabActive).toHaveBeenCalledWith(false);
    expect(tree.setNamePromptTarget.mock.calls).toEqual([[{ ...target, folderId: 10 }]]);
  });
});
