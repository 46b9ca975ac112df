import { normalizeProject } from "../../service";
import { docsFileName, previewFileTitle, projectColour, projectCounts, sampleEndpoints } from "./projectSummary";

const req = (id: number, fields: Record<string, unknown> = {}) => ({
  id,
  order: id,
  name: `r${id}`,
  method: "get",
  url: `/r${id}`,
  ...fields,
});

describe("export page summaries", () => {
  it("counts folders, endpoints and secured requests over every sub-folder", () => {
    const project = normalizeProject({
      id: 1,
      environments: [{ id: 1, name: "a", value: "" }],
      folders: [
        {
          id: 1,
          name: "A",
          requests: [req(1, { auth_type: "bearer" }), req(2, { auth_type: "none" })],
          children: [{ id: 2, name: "B", requests: [req(3, { auth_type: "" })] }],
        },
        { id: 3, name: "C", children: [{ id: 4, name: "D", requests: [req(4, { auth_type: "apikey" })] }] },
      ],
    });
    expect(projectCounts(project)).toEqual({ endpoints: 4, folders: 4, secured: 2, environments: 1 });
  });

  it("samples at most three requests, a folder's own before its sub-folder's", () => {
    const project = normalizeProject({
      id: 1,
      folders: [
        {
          id: 1,
          name: "A",
          requests: [req(1), req(2, { method: "", url: "" }), req(3, { method: "HEAD" }), req(4), req(5)],
          children: [{ id: 2, name: "B", requests: [req(9)] }],
        },
      ],
    });
    expect(sampleEndpoints(project)).toEqual([
      { method: "GET", url: "/r1", name: "r1" },
      { method: "GET", url: "/", name: "r2" },
      { method: "HEAD", url: "/r3", name: "r3" },
    ]);
  });

  it.each([
    ["Billing API", "billing-api-docs.html", "billing-api.html"],
    ["  My  API ", "-my-api--docs.html", "-my-api-.html"],
    ["API Documentation", "api-documentation-docs.html", "api-documentation.html"],
    ["../../.ssh/authorized_keys\u0000", ".....sshauthorized_keys-docs.html", "../../.ssh/authorized_keys\u0000.html"],
  ])("names %j as %j", (name, file, title) => {
    expect(docsFileName(name)).toBe(file);
    expect(previewFileTitle(name)).toBe(title);
  });
});

describe("a project's colour in the picker", () => {
  it.each([
    ["#3b82f6", "#3b82f6"],
    [" teal ", "teal"],
    ["rgb(1, 2, 3)", "rgb(1, 2, 3)"],
    ["", "var(--pm-orange)"],
    ["   ", "var(--pm-orange)"],
    [null, "var(--pm-orange)"],
    ["red; background-image: url(https://tracker.test/x)", "var(--pm-orange)"],
    ["var(--x)", "var(--pm-orange)"],
    ["red 0%, transparent), url(https://tracker.test/x.png", "var(--pm-orange)"],
  ])("%j is drawn as %j", (colour, drawn) => expect(projectColour(colour)).toBe(drawn));
});
