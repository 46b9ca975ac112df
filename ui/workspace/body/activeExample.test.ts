import { describe, expect, it } from "vitest";
import { normalizeWorkspaceTree } from "../../service";
import type { OpenTab } from "../../tabs";
import { activeExampleFor } from "./activeExample";

const tree = normalizeWorkspaceTree({
  id: 9,
  projects: [
    {
      id: 1,
      folders: [
        {
          id: 10,
          requests: [{ id: 1, name: "List", url: "http://a", examples: [{ id: 50, name: "Tree copy", status: 200 }] }],
        },
      ],
    },
  ],
});
const exampleTab: OpenTab = {
  id: "e",
  title: "Ok",
  isDirty: false,
  requestId: 1,
  exampleId: 50,
  folderId: 10,
  sourceExamples: [{ id: 50, name: "Tab copy" }],
};

describe("the example an example tab shows", () => {
  it("is the tree's copy, merged over the loaded detail", () => {
    const merged = activeExampleFor(exampleTab, { id: 50, name: "Detail copy", response: "{}", url: "http://a" }, tree);
    expect(merged).toMatchObject({ name: "Tree copy", response: "{}" });
  });

  it("falls back to the tab's own examples when the tree no longer holds the request, and is nothing for other tabs", () => {
    expect(activeExampleFor({ ...exampleTab, requestId: 2 }, undefined, tree)).toMatchObject({ name: "Tab copy" });
    expect(activeExampleFor({ ...exampleTab, exampleId: 51 }, undefined, tree)).toBeNull();
    expect(activeExampleFor({ ...exampleTab, exampleId: undefined }, undefined, tree)).toBeNull();
    expect(activeExampleFor(null, undefined, tree)).toBeNull();
  });
});
