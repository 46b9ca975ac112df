import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { normalizeWorkspaceTree, type Folder, type Project } from "../service";
import {
  FolderOverview,
  ProjectOverview,
  WorkspaceOverview,
  flattenWorkspaceRequests,
  nestedRequestCount,
  workspaceCounts,
} from ".";

type FolderShape = { id: number; name?: string; requests?: number[]; children?: FolderShape[] };
const req = (id: number) => ({ id, name: `R${id}`, method: id % 2 ? "post" : "", url: `https://api.test/${id}` });
const folder = ({ id, name, requests = [], children = [] }: FolderShape): Record<string, unknown> => ({
  id,
  name: name ?? `F${id}`,
  requests: requests.map(req),
  children: children.map(folder),
});
const tree = (projects: Record<string, unknown>[], environments: unknown[] = []) =>
  normalizeWorkspaceTree({ id: 1, name: "Team", environments, projects });
const project = (id: number, folders: FolderShape[], extra: Record<string, unknown> = {}) => ({
  id,
  name: `P${id}`,
  color: "#112233",
  environments: [],
  folders: folders.map(folder),
  ...extra,
});

// Two projects, three folders at three depths, seven requests.
const sample = () =>
  tree(
    [
      project(1, [
        { id: 10, requests: [1, 2], children: [{ id: 11, requests: [3], children: [{ id: 12, requests: [4, 5] }] }] },
      ]),
      project(2, [], { color: "  " }),
    ],
    [
      { id: 1, name: "a", value: "1" },
      { id: 2, name: "b", value: "2" },
    ],
  );

describe("workspace summaries", () => {
  test("counts folders at every depth, requests depth-first, and workspace variables when projects have none", () => {
    const ws = sample();
    ws.projects[1]!.folders.push(
      normalizeWorkspaceTree({ projects: [{ folders: [folder({ id: 20, requests: [6, 7] })] }] }).projects[0]!
        .folders[0]!,
    );
    expect(workspaceCounts(ws)).toEqual({ projects: 2, folders: 4, requests: 7, environments: 2 });
    expect(
      flattenWorkspaceRequests(ws).map((e) => [e.request.id, e.folderName, e.projectName, e.projectColor]),
    ).toEqual([
      [1, "F10", "P1", "#112233"],
      [2, "F10", "P1", "#112233"],
      [3, "F11", "P1", "#112233"],
      [4, "F12", "P1", "#112233"],
      [5, "F12", "P1", "#112233"],
      [6, "F20", "P2", "var(--pm-orange)"],
      [7, "F20", "P2", "var(--pm-orange)"],
    ]);
    expect(nestedRequestCount(ws.projects[0]!.folders[0]!)).toBe(3);
  });

  test("project variables, when there are any, are what Environments counts", () => {
    const ws = tree([project(1, [], { environments: [{ id: 5, name: "x", value: "" }] })], [{ id: 1 }, { id: 2 }]);
    expect(workspaceCounts(ws).environments).toBe(1);
  });
});

const noop = () => {};
const renderWorkspace = (
  ws: ReturnType<typeof tree>,
  handlers: Partial<Parameters<typeof WorkspaceOverview>[0]> = {},
) =>
  render(
    <WorkspaceOverview
      workspace={ws}
      onAddProject={noop}
      onOpenEnvironments={noop}
      onOpenRequest={noop}
      onOpenFolder={noop}
      {...handlers}
    />,
  );
const statValues = () => [...document.querySelectorAll("[data-slot=stat-card]")].map((card) => card.textContent);

describe("WorkspaceOverview", () => {
  test("shows the counts, and opens a request with its folder and a folder from its chip", async () => {
    const [onOpenRequest, onOpenFolder] = [vi.fn(), vi.fn()];
    renderWorkspace(sample(), { onOpenRequest, onOpenFolder });
    expect(statValues()).toEqual(["Projects2", "Folders3", "Requests5", "Environments2"]);
    const rows = screen.getAllByRole("button", { name: /R\d/ });
    expect(rows.map((row) => row.textContent)).toEqual([
      "POSTR1P1 / F10",
      "GETR2P1 / F10",
      "POSTR3P1 / F11",
      "GETR4P1 / F12",
      "POSTR5P1 / F12",
    ]);
    await userEvent.click(rows[3]!);
    expect(onOpenRequest).toHaveBeenCalledWith({ requestId: 4, folderId: 12 });
    await userEvent.click(screen.getByRole("button", { name: "F10" }));
    expect(onOpenFolder).toHaveBeenCalledWith(10);
  });

  test("lists the first 25 of 30 requests while the pill counts all, and six folder chips then the rest as text", () => {
    const roots = Array.from({ length: 8 }, (_, i) => ({
      id: 100 + i,
      requests: Array.from({ length: i < 6 ? 5 : 0 }, (_, j) => i * 10 + j + 1),
    }));
    renderWorkspace(tree([project(1, roots)]));
    const requests = within(screen.getByRole("region", { name: "Requests" }));
    expect(requests.getByText("30")).toBeInTheDocument();
    expect(requests.getAllByRole("button")).toHaveLength(25);
    expect(requests.getAllByRole("button").at(-1)).toHaveTextContent("R45");
    const projects = within(screen.getByRole("region", { name: "Projects" }));
    expect(projects.getAllByRole("button", { name: /^F\d+$/ }).map((b) => b.textContent)).toEqual([
      "F100",
      "F101",
      "F102",
      "F103",
      "F104",
      "F105",
    ]);
    expect(projects.getByText("+2 more")).toBeInTheDocument();
  });

  test("a project without colour uses the accent colour for its icon and its requests' dots; its pill counts sub-folder requests", () => {
    renderWorkspace(tree([project(1, [{ id: 1, children: [{ id: 2, requests: [9] }] }], { color: null })]));
    const entry = document.querySelector("[data-slot=project-entry]")!;
    expect(entry.querySelector("[data-slot=project-icon]")).toHaveStyle({ color: "var(--pm-orange)" });
    expect(document.querySelector("[data-slot=project-dot]")).toHaveStyle({ backgroundColor: "var(--pm-orange)" });
    expect(entry.querySelector("[data-slot=project-requests]")).toHaveTextContent("1");
  });

  test("an empty workspace offers its first project; no workspace shows nothing", async () => {
    const onAddProject = vi.fn();
    const { unmount } = renderWorkspace(tree([]), { onAddProject });
    expect(screen.getByText("Your workspace is empty")).toBeInTheDocument();
    expect(screen.queryByRole("region", { name: "Requests" })).toBeNull();
    await userEvent.click(screen.getByRole("button", { name: "Create your first project" }));
    expect(onAddProject).toHaveBeenCalledTimes(1);
    unmount();
    const { container } = render(
      <WorkspaceOverview
        workspace={null}
        onAddProject={noop}
        onOpenEnvironments={noop}
        onOpenRequest={noop}
        onOpenFolder={noop}
      />,
    );
    expect(container).toBeEmptyDOMElement();
  });
});

const oneProject = (folders: FolderShape[]): Project => tree([project(7, folders)]).projects[0]!;
const oneFolder = (shape: FolderShape): Folder => oneProject([shape]).folders[0]!;

describe("ProjectOverview and FolderOverview", () => {
  test.each([
    [{ id: 1, requests: [1], children: [{ id: 2 }] }, "1 request · 1 sub-folder"],
    [{ id: 1 }, "0 requests · 0 sub-folders"],
    [{ id: 1, requests: [1, 2], children: [{ id: 2 }, { id: 3 }] }, "2 requests · 2 sub-folders"],
  ])("counts are singular only for 1: %#", (shape, line) => {
    render(<ProjectOverview project={oneProject([shape])} onAddFolder={noop} onSelectFolder={noop} />);
    expect(screen.getByText("1 folder")).toBeInTheDocument();
    expect(screen.getByText(line)).toBeInTheDocument();
  });

  test("a project's cards select their folder and the dashed card adds one", async () => {
    const [onAddFolder, onSelectFolder] = [vi.fn(), vi.fn()];
    render(
      <ProjectOverview
        project={oneProject([{ id: 4 }, { id: 5 }])}
        onAddFolder={onAddFolder}
        onSelectFolder={onSelectFolder}
      />,
    );
    expect(screen.getByText("2 folders")).toBeInTheDocument();
    await userEvent.click(screen.getByRole("button", { name: /F5/ }));
    expect(onSelectFolder).toHaveBeenCalledWith(5);
    await userEvent.click(screen.getByRole("button", { name: "+ Add folder" }));
    await userEvent.click(screen.getByRole("button", { name: "Add folder" }));
    expect(onAddFolder).toHaveBeenCalledTimes(2);
  });

  test("a folder lists only its own requests, and none when it has only sub-folders", async () => {
    const onOpenRequest = vi.fn();
    const { unmount } = render(
      <FolderOverview
        folder={oneFolder({ id: 1, requests: [3], children: [{ id: 2, requests: [4] }] })}
        onAddRequest={noop}
        onAddSubFolder={noop}
        onOpenRequest={onOpenRequest}
      />,
    );
    const list = within(screen.getByRole("list", { name: "Requests" }));
    expect(list.getAllByRole("button").map((b) => b.textContent)).toEqual(["POSTR3https://api.test/3"]);
    await userEvent.click(list.getByRole("button"));
    expect(onOpenRequest).toHaveBeenCalledWith(3);
    unmount();
    render(
      <FolderOverview
        folder={oneFolder({ id: 1, children: [{ id: 2, requests: [4] }] })}
        onAddRequest={noop}
        onAddSubFolder={noop}
        onOpenRequest={noop}
      />,
    );
    expect(screen.queryByRole("list", { name: "Requests" })).toBeNull();
    expect(screen.getByText("0 requests · 1 sub-folder")).toBeInTheDocument();
  });
});

describe("method labels", () => {
  const withMethod = (method: unknown): Folder => {
    const shaped = oneFolder({ id: 1, requests: [1] });
    shaped.requests[0]!.method = method as string;
    return shaped;
  };
  test.each([
    ["post", "POST"],
    ["", "GET"],
    [undefined, "GET"],
    ["purge", "PURGE"],
    ["PROPFIND", "PROPFIND"],
  ])("a stored method %j shows as %s in its own colour class on both pages", (stored, shown) => {
    const folderPage = render(
      <FolderOverview folder={withMethod(stored)} onAddRequest={noop} onAddSubFolder={noop} onOpenRequest={noop} />,
    );
    const workspace = tree([project(1, [])]);
    workspace.projects[0]!.folders.push(withMethod(stored));
    const workspacePage = render(
      <WorkspaceOverview
        workspace={workspace}
        onAddProject={noop}
        onOpenEnvironments={noop}
        onOpenRequest={noop}
        onOpenFolder={noop}
      />,
    );
    for (const page of [folderPage, workspacePage]) {
      const label = within(page.container).getByText(shown, { selector: "span" });
      expect(label).toHaveClass(`pm-method-${shown}`);
    }
  });
});
