import { installClosingShell as shell, refuseWith as refuse } from "../../test-support/shell/fakeBridge";
import { closeApp, isClosing, resetClosingFlag } from "./closeApp";

beforeEach(() => {
  resetClosingFlag();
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
