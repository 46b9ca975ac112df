import { installFakeBridge, type FakeHandler } from "../../test-support/shell/fakeBridge";
import { revealInFolder, saveJsonFile } from "./files";
import { REFOCUS_DELAY_MS, openExternalUrl } from "./externalUrl";
import { toast } from "../kit/toast";

function shell(handlers: Record<string, FakeHandler>) {
  const bridge = installFakeBridge(handlers);
  onTestFinished(() => bridge.uninstall());
  return bridge;
}

const refuse = (message: string) => () => {
  throw message;
};

describe("saveJsonFile", () => {
  test.each([
    ["project-export", "project-export.json"],
    ["quvo-request-logs-2026-01-02.json", "quvo-request-logs-2026-01-02.json"],
    ["a.json.txt", "a.json.txt.json"],
  ])("proposes %s as %s", async (name, proposed) => {
    const bridge = shell({ "plugin:dialog|save": () => null });
    await saveJsonFile(name, {});
    expect(bridge.calls[0]?.args).toMatchObject({ defaultPath: proposed });
  });

  test("in the shell: save dialog with the JSON filter, then the write of the indented text", async () => {
    const bridge = shell({ "plugin:dialog|save": () => "/home/u/p.json", "plugin:fs|write_text_file": () => null });
    const big = { n: 1, list: [true, null], text: "é" };
    await expect(saveJsonFile("p", big)).resolves.toEqual({ status: "saved", path: "/home/u/p.json" });
    expect(bridge.calls).toEqual([
      {
        command: "plugin:dialog|save",
        args: { defaultPath: "p.json", filters: [{ name: "JSON", extensions: ["json"] }] },
      },
      {
        command: "plugin:fs|write_text_file",
        args: { path: "/home/u/p.json", contents: JSON.stringify(big, null, 2) },
      },
    ]);
  });

  test("in the shell: a dismissed dialog is cancelled and writes nothing; a refused write fails the call", async () => {
    let chosen: string | null = null;
    const bridge = shell({
      "plugin:dialog|save": () => chosen,
      "plugin:fs|write_text_file": refuse("fs.write_text_file not allowed by ACL"),
    });
    await expect(saveJsonFile("p.json", {})).resolves.toEqual({ status: "cancelled" });
    expect(bridge.commands()).toEqual(["plugin:dialog|save"]);
    chosen = "/etc/p.json";
    await expect(saveJsonFile("p.json", {})).rejects.toThrow("fs.write_text_file not allowed by ACL");
  });

  test("in a browser: a download under the unchanged name, as application/json", async () => {
    const blobs: Blob[] = [];
    const create = vi.fn((blob: Blob) => (blobs.push(blob), "blob:x"));
    const revoke = vi.fn();
    Object.assign(URL, { createObjectURL: create, revokeObjectURL: revoke });
    let clicked: HTMLAnchorElement | undefined;
    const click = vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (this: HTMLAnchorElement) {
      // eslint-disable-next-line @typescript-eslint/no-this-alias -- the spy keeps the clicked link
      clicked = this;
    });
    try {
      await expect(saveJsonFile("logs", [1])).resolves.toEqual({ status: "saved", path: "logs" });
      expect(clicked?.download).toBe("logs");
      expect(blobs[0]?.type).toBe("application/json");
      expect(await blobs[0]?.text()).toBe("[\n  1\n]");
      expect(revoke).toHaveBeenCalledWith("blob:x");
      expect(document.querySelector("a[download]")).toBeNull();
    } finally {
      click.mockRestore();
    }
  });
});

describe("revealInFolder", () => {
  test("an empty path, or no shell: false, no toast", async () => {
    const error = vi.spyOn(toast, "error");
    await expect(revealInFolder("/home/u/a.json")).resolves.toBe(false);
    shell({});
    await expect(revealInFolder("")).resolves.toBe(false);
    expect(error).not.toHaveBeenCalled();
  });

  test.each([
    ["reveal works", {}, true, ["plugin:opener|reveal_item_in_dir"], null],
    [
      "reveal fails, the folder opens",
      { "plugin:opener|reveal_item_in_dir": refuse("no file manager") },
      true,
      ["plugin:opener|reveal_item_in_dir", "plugin:path|dirname", "plugin:opener|open_path"],
      null,
    ],
    [
      "both fail: the first error's message",
      { "plugin:opener|reveal_item_in_dir": refuse("no file manager"), "plugin:opener|open_path": refuse("no folder") },
      false,
      ["plugin:opener|reveal_item_in_dir", "plugin:path|dirname", "plugin:opener|open_path"],
      "no file manager",
    ],
  ] as const)("%s", async (_name, overrides, result, commands, toastText) => {
    const error = vi.spyOn(toast, "error").mockImplementation(() => "");
    const bridge = shell({
      "plugin:opener|reveal_item_in_dir": () => null,
      "plugin:path|dirname": () => "/home/u",
      "plugin:opener|open_path": () => null,
      ...overrides,
    });
    await expect(revealInFolder("/home/u/a.json")).resolves.toBe(result);
    expect(bridge.commands()).toEqual(commands);
    if (toastText) expect(error).toHaveBeenCalledWith(toastText);
    else expect(error).not.toHaveBeenCalled();
    error.mockRestore();
  });
});

describe("openExternalUrl", () => {
  test("in a browser: a new context without opener or referrer", async () => {
    const open = vi.spyOn(window, "open").mockReturnValue(null);
    await openExternalUrl("https://docs.test/");
    expect(open).toHaveBeenCalledWith("https://docs.test/", "_blank", "noopener,noreferrer");
    open.mockRestore();
  });

  test("in the shell: a refused focus setter is ignored and the page still opens; a failing open fails", async () => {
    let openFails = false;
    const bridge = shell({
      "plugin:window|set_focusable": refuse("window.set_focusable not allowed by ACL"),
      "plugin:shell|open": () => {
        if (openFails) throw "no browser";
        return null;
      },
    });
    await openExternalUrl("https://a.test");
    expect(bridge.commands()).toEqual(["plugin:window|set_focusable", "plugin:shell|open"]);
    openFails = true;
    await expect(openExternalUrl("https://a.test")).rejects.toThrow("no browser");
  });

  test("in the shell: a granted focus setter is undone 1,500 ms later", async () => {
    vi.useFakeTimers();
    try {
      const bridge = shell({ "plugin:window|set_focusable": () => null, "plugin:shell|open": () => null });
      await openExternalUrl("https://a.test");
      expect(bridge.calls.map((c) => c.args.value)).toEqual([false, undefined]);
      await vi.advanceTimersByTimeAsync(REFOCUS_DELAY_MS - 1);
      expect(bridge.calls).toHaveLength(2);
      await vi.advanceTimersByTimeAsync(1);
      expect(bridge.calls[2]).toEqual({ command: "plugin:window|set_focusable", args: { label: "main", value: true } });
    } finally {
      vi.useRealTimers();
    }
  });
});
