import { act, renderHook } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { memoryStorage } from "../testing";
import { readPersistedSize, usePersistedSize } from "./persistedSize";
import {
  LEGACY_WORKSPACE_LAYOUT_KEY,
  RESPONSE_PLACEMENT_KEY,
  broadcastResponsePlacement,
  readResponsePlacement,
  responsePanelConfigFor,
  writeResponsePlacement,
} from "./responsePlacement";
import { useResponsePlacement } from "./useResponsePlacement";

const failing = {
  getItem: () => {
    throw new Error("denied");
  },
  setItem: () => {
    throw new Error("denied");
  },
  removeItem: () => undefined,
};

describe("response placement", () => {
  it.each([
    [{ [RESPONSE_PLACEMENT_KEY]: "bottom" }, "bottom"],
    [{ [RESPONSE_PLACEMENT_KEY]: "right" }, "right"],
    [{ [RESPONSE_PLACEMENT_KEY]: "top" }, "bottom"],
    [{ [RESPONSE_PLACEMENT_KEY]: "left" }, "right"],
    [{ [RESPONSE_PLACEMENT_KEY]: "stacked" }, "bottom"],
    [{ [RESPONSE_PLACEMENT_KEY]: "split" }, "right"],
    [{ [RESPONSE_PLACEMENT_KEY]: "sideways", [LEGACY_WORKSPACE_LAYOUT_KEY]: "split" }, "right"],
    [{ [LEGACY_WORKSPACE_LAYOUT_KEY]: "split" }, "right"],
    [{ [LEGACY_WORKSPACE_LAYOUT_KEY]: "stacked" }, "bottom"],
    [{ [LEGACY_WORKSPACE_LAYOUT_KEY]: "right" }, "bottom"],
    [{ [RESPONSE_PLACEMENT_KEY]: "toString" }, "bottom"],
    [{}, "bottom"],
  ])("reads %o as %s", (stored, expected) => {
    expect(readResponsePlacement(memoryStorage(stored))).toBe(expected);
  });

  it("falls back to below when storage fails, and ignores a failed write", () => {
    expect(readResponsePlacement(failing)).toBe("bottom");
    expect(() => writeResponsePlacement("right", failing)).not.toThrow();
  });

  it("an earlier version's side value opens beside, and the next toggle writes below", () => {
    const storage = memoryStorage({ [RESPONSE_PLACEMENT_KEY]: "split" });
    expect(readResponsePlacement(storage)).toBe("right");
    writeResponsePlacement("bottom", storage);
    expect(storage.data.get(RESPONSE_PLACEMENT_KEY)).toBe("bottom");
  });

  it("gives each placement its own direction, bounds and key", () => {
    expect(responsePanelConfigFor("bottom")).toEqual({ direction: "vertical", defaultSize: 320, minSize: 140, maxSize: 720, storageKey: "quvo-pm-response-height" });
    expect(responsePanelConfigFor("right")).toEqual({ direction: "horizontal", defaultSize: 440, minSize: 380, maxSize: 900, storageKey: "quvo-pm-response-width" });
  });

  it("follows an announced change unless a placement is given", () => {
    const free = renderHook(() => useResponsePlacement());
    const pinned = renderHook(() => useResponsePlacement("bottom"));
    act(() => broadcastResponsePlacement("right"));
    expect(free.result.current[0]).toBe("right");
    act(() => window.dispatchEvent(new CustomEvent("quvo-response-layout-change", { detail: { placement: "diagonal" } })));
    expect(free.result.current[0]).toBe("right");
    free.unmount();
    pinned.unmount();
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
    const storage = memoryStorage(text === null ? {} : { "quvo-pm-response-height": text });
    expect(readPersistedSize(storage, "quvo-pm-response-height", 320, 140, 720)).toBe(expected);
  });

  it("reads the default when storage fails, and a failed write still shows the size", () => {
    const { result } = renderHook(() => usePersistedSize("k", 320, 140, 720, failing));
    expect(result.current[0]).toBe(320);
    act(() => result.current[1](500));
    expect(result.current[0]).toBe(500);
  });

  it("clamps and stores what is set, and reads again for another key and bounds", () => {
    const storage = memoryStorage({ "quvo-pm-response-width": "600" });
    const { result, rerender } = renderHook(({ key, def, min, max }) => usePersistedSize(key, def, min, max, storage), {
      initialProps: { key: "quvo-pm-response-height", def: 320, min: 140, max: 720 },
    });
    act(() => result.current[1](5000));
    expect(result.current[0]).toBe(720);
    expect(storage.data.get("quvo-pm-response-height")).toBe("720");
    rerender({ key: "quvo-pm-response-width", def: 440, min: 380, max: 900 });
    expect(result.current[0]).toBe(600);
    act(() => result.current[1](100));
    expect(storage.data.get("quvo-pm-response-width")).toBe("380");
    expect(storage.data.get("quvo-pm-response-height")).toBe("720");
  });
});
