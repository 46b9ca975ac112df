import { act, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { installFakeBridge, type FakeHandler } from "./fakeBridge";
import { closeApp, isClosing, resetClosingFlag } from "./closeApp";
import { CloseGuard } from "./CloseGuard";
import { SHELL_EVENTS } from "./plugins";
import { TEST_UNSAVED_TAB_EVENT, TabStore } from "../../tabs/tabStore";
import { ThemeProvider } from "../theme/ThemeProvider";

const refuse = (message: string) => () => {
  throw message;
};

function shell(handlers: Record<string, FakeHandler> = {}) {
  const bridge = installFakeBridge({ "plugin:process|exit": () => null, "plugin:window|destroy": refuse("window.destroy not allowed by ACL"), ...handlers });
  onTestFinished(() => bridge.uninstall());
  return bridge;
}

beforeEach(() => {
  resetClosingFlag();
  TabStore.setState({ tabs: [] });
});

describe("closeApp", () => {
  test("in the shell: exit with code 0, once", async () => {
    const bridge = shell();
    await Promise.all([closeApp(), closeApp()]);
    expect(bridge.calls).toEqual([{ command: "plugin:process|exit", args: { code: 0 } }]);
    expect(isClosing()).toBe(true);
  });

  test("a failed exit falls back to the window's close; when that fails too the flag is cleared", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    let closeFails = false;
    const bridge = shell({
      "plugin:process|exit": refuse("process.exit failed"),
      "plugin:window|close": () => {
        if (closeFails) throw "window.close failed";
        return null;
      },
    });
    await closeApp();
    expect(bridge.commands()).toEqual(["plugin:process|exit", "plugin:window|close"]);
    expect(isClosing()).toBe(true);
    resetClosingFlag();
    closeFails = true;
    await closeApp();
    expect(isClosing()).toBe(false);
    expect(warn.mock.calls.map((c) => c[0])).toEqual([
      "[closeApp] process exit failed, trying window.destroy:",
      "[closeApp] process exit failed, trying window.destroy:",
      "[closeApp] window.close failed:",
    ]);
    warn.mockRestore();
  });

  test("outside the shell: the browser is asked to close the window once", async () => {
    const close = vi.spyOn(window, "close").mockImplementation(() => {});
    await closeApp();
    await closeApp();
    expect(close).toHaveBeenCalledTimes(1);
    close.mockRestore();
  });
});

describe("CloseGuard", () => {
  async function mountGuard(handlers: Record<string, FakeHandler> = {}) {
    const bridge = shell(handlers);
    const view = render(
      <ThemeProvider>
        <CloseGuard />
      </ThemeProvider>,
    );
    await waitFor(() => expect(bridge.listenerCount(SHELL_EVENTS.closeRequested)).toBe(1));
    const request = () => act(() => bridge.emitEvent(SHELL_EVENTS.closeRequested));
    return { bridge, view, request };
  }

  test.each([
    ["no tab", []],
    ["only clean tabs", [{ key: "a", isDirty: false }]],
    ["dirty tabs that are all hidden", [{ key: "a", isDirty: true, isHidden: true }]],
  ])("%s: the request passes and the program exits with code 0, no dialog", async (_name, tabs) => {
    TabStore.setState({ tabs });
    const { bridge, request } = await mountGuard();
    await request();
    expect(bridge.calls).toContainEqual({ command: "plugin:process|exit", args: { code: 0 } });
    expect(bridge.commands()).toContain("plugin:window|destroy");
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  test("a dirty visible tab: the dialog; Cancel keeps the window; asked again; Close anyway exits", async () => {
    TabStore.setState({ tabs: [{ key: "a", isDirty: true }] });
    const { bridge, request } = await mountGuard();
    await request();
    const dialog = await screen.findByRole("dialog", { name: "Unsaved changes" });
    expect(dialog).toHaveTextContent("You have unsaved changes in one or more tabs. Closing the app will discard them.");
    expect(bridge.commands()).toEqual([]);
    await userEvent.click(screen.getByRole("button", { name: "Cancel" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());

    await request();
    await screen.findByRole("dialog", { name: "Unsaved changes" });
    await userEvent.click(screen.getByRole("button", { name: "Close anyway" }));
    await waitFor(() => expect(bridge.calls).toEqual([{ command: "plugin:process|exit", args: { code: 0 } }]));
    // While closing, a further request passes without a question.
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    await request();
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  test("the placeholder tab store's test seam marks a visible unsaved tab", async () => {
    const { request } = await mountGuard();
    window.dispatchEvent(new Event(TEST_UNSAVED_TAB_EVENT));
    await request();
    await screen.findByRole("dialog", { name: "Unsaved changes" });
  });

  test("unmounted before the registration completed: nothing stays registered; unmount removes the listener", async () => {
    const bridge = shell();
    const early = render(<CloseGuard />);
    early.unmount();
    // By the next task the late registration has completed and been undone.
    await new Promise((done) => setTimeout(done, 0));
    expect(bridge.listenerCount(SHELL_EVENTS.closeRequested)).toBe(0);
    const { view, bridge: second } = await mountGuard();
    view.unmount();
    expect(second.listenerCount(SHELL_EVENTS.closeRequested)).toBe(0);
  });

  test("outside the shell it registers nothing", () => {
    render(<CloseGuard />);
    expect(window.__QUVO__).toBeUndefined();
  });
});
