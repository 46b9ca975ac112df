import { act, renderHook } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import {
  broadcastResponsePlacement,
  readResponsePlacement,
  responsePanelConfigFor,
  useFollowedPlacement,
  usePersistedSize,
  writeResponsePlacement,
} from "../../tabs";

const RESPONSE_PLACEMENT_KEY = "quvo-pm-response-placement";
const EARLIER_LAYOUT_KEY = "quvo-pm-workspace-layout";

const store = (entries: Record<string, string>) => {
  localStorage.clear();
  for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
};
const failStorage = () => {
  vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
    throw new Error("denied");
  });
  vi.spyOn(Storage.prototype, "setItem").mockImplementation(() => {
    throw new Error("denied");
  });
};

afterEach(() => {
  vi.restoreAllMocks();
  localStorage.clear();
});

describe("response placement", () => {
  it.each([
    [{ [RESPONSE_PLACEMENT_KEY]: "bottom" }, "bottom"],
    [{ [RESPONSE_PLACEMENT_KEY]: "right" }, "right"],
    [{ [RESPONSE_PLACEMENT_KEY]: "top" }, "bottom"],
    [{ [RESPONSE_PLACEMENT_KEY]: "left" }, "right"],
    [{ [RESPONSE_PLACEMENT_KEY]: "stacked" }, "bottom"],
    [{ [RESPONSE_PLACEMENT_KEY]: "split" }, "right"],
    [{ [RESPONSE_PLACEMENT_KEY]: "sideways", [EARLIER_LAYOUT_KEY]: "split" }, "right"],
    [{ [EARLIER_LAYOUT_KEY]: "split" }, "right"],
    [{ [EARLIER_LAYOUT_KEY]: "stacked" }, "bottom"],
    [{ [EARLIER_LAYOUT_KEY]: "right" }, "bottom"],
    [{ [RESPONSE_PLACEMENT_KEY]: "toString" }, "bottom"],
    [{}, "bottom"],
  ])("reads %o as %s", (stored, expected) => {
    store(stored);
    expect(readResponsePlacement()).toBe(expected);
  });

  it("falls back to below when storage fails, and ignores a failed write", () => {
    failStorage();
    expect(readResponsePlacement()).toBe("bottom");
    expect(() => writeResponsePlacement("right")).not.toThrow();
  });

  it("an earlier version's side value opens beside, and the next toggle writes below", () => {
    store({ [RESPONSE_PLACEMENT_KEY]: "split" });
    expect(readResponsePlacement()).toBe("right");
    writeResponsePlacement("bottom");
    expect(localStorage.getItem(RESPONSE_PLACEMENT_KEY)).toBe("bottom");
  });

  it("gives each placement its own direction, bounds and key", () => {
    expect(responsePanelConfigFor("bottom")).toEqual({
      direction: "vertical",
      defaultSize: 320,
      minSize: 140,
      maxSize: 720,
      storageKey: "quvo-pm-response-height",
    });
    expect(responsePanelConfigFor("right")).toEqual({
      direction: "horizontal",
      defaultSize: 440,
      minSize: 380,
      maxSize: 900,
      storageKey: "quvo-pm-response-width",
    });
  });

  it("follows an announced change, ignoring one that names no placement", () => {
    const { result, unmount } = renderHook(() => useFollowedPlacement());
    act(() => broadcastResponsePlacement("right"));
    expect(result.current[0]).toBe("right");
    act(
      () =>
        void window.dispatchEvent(
          new CustomEvent("quvo-response-layout-change", { detail: { placement: "diagonal" } }),
        ),
    );
    act(() => void window.dispatchEvent(new CustomEvent("quvo-response-layout-change")));
    expect(result.current[0]).toBe("right");
    unmount();
  });
});

describe("persisted size", () => {
  it.each([
    ["2000", 720],
    ["10", 140],
    ["512", 512],
    ["abc", 320],
    ["", 320],
    ["Infinity", 320],
    [null, 320],
  ])("a stored %s reads as %d for the panel below", (text, expected) => {
    store(text === null ? {} : { "quvo-pm-response-height": text });
    const { result } = renderHook(() => usePersistedSize("quvo-pm-response-height", 320, 140, 720));
    expect(result.current[0]).toBe(expected);
  });

  it("reads the default when storage fails, and a failed write still shows the size", () => {
    failStorage();
    const { result } = renderHook(() => usePersistedSize("k", 320, 140, 720));
    expect(result.current[0]).toBe(320);
    act(() => result.current[1](500));
    expect(result.current[0]).toBe(500);
  });

  it("clamps and stores what is set, and reads again for another key and bounds", () => {
    store({ "quvo-pm-response-width": "600" });
    const { result, rerender } = renderHook(({ key, def, min, max }) => usePersistedSize(key, def, min, max), {
      initialProps: { key: "quvo-pm-response-height", def: 320, min: 140, max: 720 },
    });
    act(() => result.current[1](5000));
    expect(result.current[0]).toBe(720);
    expect(localStorage.getItem("quvo-pm-response-height")).toBe("720");
    rerender({ key: "quvo-pm-response-width", def: 440, min: 380, max: 900 });
    expect(result.current[0]).toBe(600);
    act(() => result.current[1](100));
    expect(localStorage.getItem("quvo-pm-response-width")).toBe("380");
    expect(localStorage.getItem("quvo-pm-response-height")).toBe("720");
  });
});
