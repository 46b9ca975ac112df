import { installFakeBridge, type FakeBridge } from "../../test-support/shell/fakeBridge";
import { NO_SHELL_MESSAGE, createChannel, isDesktopShell, listen } from "./bridge";
import {
  SHELL_EVENTS,
  appPlugin,
  dialogPlugin,
  fsPlugin,
  openerPlugin,
  parentDirectory,
  pathPlugin,
  processPlugin,
  shellPlugin,
  updaterPlugin,
  webviewPlugin,
  windowPlugin,
} from "./plugins";

const ok = () => null;

describe("in the shell each wrapper sends its plugin command", () => {
  let bridge: FakeBridge;
  beforeEach(() => {
    bridge = installFakeBridge({
      "plugin:app|version": () => "1.0.5",
      "plugin:path|dirname": ({ path }) => `dir-of:${String(path)}`,
      "plugin:dialog|save": () => "/home/u/a.json",
      "plugin:dialog|open": () => ["/a", "", "/b"],
      "plugin:fs|write_text_file": ok,
      "plugin:fs|read_text_file": () => "text",
      "plugin:opener|open_path": ok,
      "plugin:opener|reveal_item_in_dir": ok,
      "plugin:shell|open": ok,
      "plugin:process|exit": ok,
      "plugin:process|restart": ok,
      "plugin:window|close": ok,
      "plugin:window|destroy": ok,
      "plugin:window|set_focusable": ok,
    });
  });
  afterEach(() => bridge.uninstall());

  test.each([
    ["app version", () => appPlugin.version(), "plugin:app|version", {}, "1.0.5"],
    ["dirname", () => pathPlugin.dirname("/x/y"), "plugin:path|dirname", { path: "/x/y" }, "dir-of:/x/y"],
    [
      "save dialog",
      () => dialogPlugin.save({ defaultPath: "a.json", filters: [{ name: "JSON", extensions: ["json"] }] }),
      "plugin:dialog|save",
      { defaultPath: "a.json", filters: [{ name: "JSON", extensions: ["json"] }] },
      "/home/u/a.json",
    ],
    [
      "open dialog",
      () => dialogPlugin.open({ multiple: true }),
      "plugin:dialog|open",
      { multiple: true },
      ["/a", "/b"],
    ],
    [
      "write",
      () => fsPlugin.writeTextFile("/p", "c"),
      "plugin:fs|write_text_file",
      { path: "/p", contents: "c" },
      undefined,
    ],
    ["read", () => fsPlugin.readTextFile("/p"), "plugin:fs|read_text_file", { path: "/p" }, "text"],
    ["open path", () => openerPlugin.openPath("/d"), "plugin:opener|open_path", { path: "/d" }, undefined],
    [
      "reveal",
      () => openerPlugin.revealItemInDir("/d/f"),
      "plugin:opener|reveal_item_in_dir",
      { path: "/d/f" },
      undefined,
    ],
    ["shell open", () => shellPlugin.open("https://x.test"), "plugin:shell|open", { url: "https://x.test" }, undefined],
    ["exit", () => processPlugin.exit(3), "plugin:process|exit", { code: 3 }, undefined],
    ["restart", () => processPlugin.restart(), "plugin:process|restart", {}, undefined],
    ["close", () => windowPlugin.close(), "plugin:window|close", { label: "main" }, undefined],
    [
      "focusable",
      () => windowPlugin.setFocusable(false),
      "plugin:window|set_focusable",
      { label: "main", value: false },
      undefined,
    ],
  ] as const)("%s", async (_name, call, command, args, answer) => {
    await expect((call as () => Promise<unknown>)()).resolves.toEqual(answer);
    expect(bridge.calls).toEqual([{ command, args }]);
  });

  test("a refused command rejects with the shell's message", async () => {
    const refusing = installFakeBridge({
      "plugin:window|set_focusable": () => {
        throw "window.set_focusable not allowed by ACL";
      },
    });
    await expect(windowPlugin.setFocusable(false)).rejects.toThrow("window.set_focusable not allowed by ACL");
    refusing.uninstall();
  });

  test("a close request the handler lets pass becomes the destroy command; a prevented one does not", async () => {
    let prevent = false;
    const stop = await windowPlugin.onCloseRequested((event) => {
      if (prevent) event.preventDefault();
    });
    await bridge.emitEvent(SHELL_EVENTS.closeRequested);
    expect(bridge.commands()).toEqual(["plugin:window|destroy"]);
    prevent = true;
    await bridge.emitEvent(SHELL_EVENTS.closeRequested);
    expect(bridge.commands()).toEqual(["plugin:window|destroy"]);
    stop();
    stop();
    expect(bridge.listenerCount(SHELL_EVENTS.closeRequested)).toBe(0);
  });

  test("a refused destroy command is dropped", async () => {
    const refusing = installFakeBridge({
      "plugin:window|destroy": () => {
        throw "window.destroy not allowed by ACL";
      },
    });
    await windowPlugin.onCloseRequested(() => {});
    await expect(refusing.emitEvent(SHELL_EVENTS.closeRequested)).resolves.toBeUndefined();
    refusing.uninstall();
  });

  test("events, file drops and channels go through the bridge", async () => {
    const drops: unknown[] = [];
    await webviewPlugin.onDragDropEvent((e) => drops.push(e));
    await bridge.emitEvent(SHELL_EVENTS.dragDrop, { type: "drop", paths: ["/f"] });
    expect(drops).toEqual([{ type: "drop", paths: ["/f"] }]);
    const seen: unknown[] = [];
    const channel = createChannel((m) => seen.push(m)) as { onmessage: (m: unknown) => void };
    channel.onmessage(7);
    expect(seen).toEqual([7]);
  });
});

describe("outside the shell", () => {
  test("the shell is absent and every wrapper falls back", async () => {
    expect(isDesktopShell()).toBe(false);
    const open = vi.spyOn(window, "open").mockReturnValue(null);
    const close = vi.spyOn(window, "close").mockImplementation(() => {});
    try {
      expect(await appPlugin.version()).toBeNull();
      expect(await pathPlugin.dirname("/home/u/file.json")).toBe("/home/u");
      await shellPlugin.open("https://b.test");
      expect(open.mock.calls).toEqual([["https://b.test", "_blank", "noopener,noreferrer"]]);
      await processPlugin.exit(0);
      await windowPlugin.close();
      expect(close).toHaveBeenCalledTimes(2);
      for (const call of [
        () => dialogPlugin.save(),
        () => fsPlugin.writeTextFile("/p", ""),
        () => openerPlugin.revealItemInDir("/p"),
      ]) {
        await expect(call()).rejects.toThrow(NO_SHELL_MESSAGE);
      }
      const stop = await windowPlugin.onCloseRequested(() => {});
      stop();
      expect(await listen("anything", () => {})).toBeTypeOf("function");
      expect(() => createChannel(() => {})).toThrow(NO_SHELL_MESSAGE);
      expect(await updaterPlugin.check()).toBeNull();
    } finally {
      open.mockRestore();
      close.mockRestore();
    }
  });

  test.each([
    ["/home/u/file.json", "/home/u"],
    ["/file", "/"],
    ["file", "."],
    ["/a/b/", "/a"],
  ])("parent of %s is %s", (path, parent) => expect(parentDirectory(path)).toBe(parent));

  test("the presence flag alone counts as the shell", () => {
    window.__QUVO_SHELL__ = true;
    try {
      expect(isDesktopShell()).toBe(true);
    } finally {
      delete window.__QUVO_SHELL__;
    }
  });
});
