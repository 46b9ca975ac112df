import { afterEach, describe, expect, it, vi } from "vitest";
import { writeKey, type KeyValueStorage } from "../app-settings/localStore";
import { createStorageNotice, storageNotice, type StorageName } from "./storageNotice";

type Step = [kind: "failed" | "stored", store: StorageName];

describe("storage notice", () => {
  afterEach(() => vi.restoreAllMocks());

  it.each<{ name: string; steps: Step[]; seen: string }>([
    {
      name: "tells once while writes keep failing",
      steps: [
        ["failed", "displayStore"],
        ["failed", "displayStore"],
        ["failed", "requestLog"],
        ["failed", "localStorage"],
      ],
      seen: "show",
    },
    {
      name: "goes when the failing store writes again, and tells anew on the next failure",
      steps: [
        ["failed", "displayStore"],
        ["stored", "displayStore"],
        ["failed", "displayStore"],
      ],
      seen: "show hide show",
    },
    {
      name: "stays while another store still fails",
      steps: [
        ["failed", "displayStore"],
        ["failed", "requestLog"],
        ["stored", "displayStore"],
        ["stored", "localStorage"],
        ["failed", "displayStore"],
        ["stored", "requestLog"],
        ["stored", "displayStore"],
      ],
      seen: "show hide",
    },
    {
      name: "says nothing while every write is stored",
      steps: [
        ["stored", "localStorage"],
        ["stored", "displayStore"],
      ],
      seen: "",
    },
  ])("$name", ({ steps, seen }) => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const views: string[] = [];
    const notice = createStorageNotice({ show: () => views.push("show"), hide: () => views.push("hide") });
    for (const [kind, store] of steps) notice[kind](store);
    expect(views.join(" ")).toBe(seen);
  });

  it("hears local storage refusing a write, and storing again", () => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const failed = vi.spyOn(storageNotice, "failed");
    const stored = vi.spyOn(storageNotice, "stored");
    let full = true;
    const storage: KeyValueStorage = {
      getItem: () => null,
      removeItem: () => {},
      setItem: () => {
        if (full) throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
      },
    };
    expect(writeKey(storage, "k", "v")).toBe(false);
    expect(failed).toHaveBeenCalledWith("localStorage", expect.any(DOMException));
    full = false;
    expect(writeKey(storage, "k", "v")).toBe(true);
    expect(stored).toHaveBeenCalledWith("localStorage");
  });
});
