import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { createRef, useState } from "react";
import { MemoryRouter } from "react-router";
import { AppContextMenuProvider, ThemeProvider } from "../../foundation";
import { VariableInput, newRequestDraft } from "../../request";
import { ApiError } from "../../service";
import type { MergedWorkspace } from "../../sync";
import { TabStore, type OpenTab } from "../../tabs";
import type { NamePromptTarget, TreeDeleteIntent, TreeSelection } from "../../tree";
import type { WorkspaceLayoutProps } from "./layoutContract";
import { WorkspaceLayout } from "./WorkspaceLayout";

const own: MergedWorkspace = { id: 7, slug: "team", name: "Team Space", created_at: "", isInvited: false };
const guest: MergedWorkspace = { ...own, id: 9, name: "Guest Space", isInvited: true };
const mutation = () => ({ mutateAsync: vi.fn().mockResolvedValue({}), isPending: false });
const tab: OpenTab = { id: "t1", title: "List users", isDirty: true, requestId: 3, folderId: 2 };

// The controller's values and actions as plain stand-ins; mutations need only what the layout reads.
type Fake = { [K in keyof WorkspaceLayoutProps]: unknown };

function controller(overrides: Partial<Fake> = {}): WorkspaceLayoutProps {
  const handler = () => vi.fn();
  return {
    isBootstrapping: false,
    activeId: 7,
    activeWorkspaceMeta: own,
    workspace: null,
    isWorkspaceDetailLoading: false,
    isError: false,
    isFetching: false,
    refetch: vi.fn(),
    showUnavailableFullPage: false,
    renderBody: () => <div data-testid="body" />,
    navigate: vi.fn(),
    expanded: {},
    setExpanded: vi.fn(),
    selection: null,
    canReorderTree: true,
    isSavingFolder: () => false,
    canPasteTree: false,
    onToggle: handler(),
    onSelectProject: handler(),
    onSelectFolder: handler(),
    onSelectRequest: handler(),
    onOpenExample: handler(),
    handleAddProject: handler(),
    handleAddFolderToProject: handler(),
    handleAddChildFolder: handler(),
    handleAddRequest: vi.fn(),
    handleRenameProject: handler(),
    handleRenameFolder: handler(),
    handleRenameRequest: handler(),
    handleRenameExample: handler(),
    handleDeleteProject: vi.fn(),
    handleDeleteFolder: vi.fn(),
    handleDeleteRequest: vi.fn(),
    handleDeleteExample: vi.fn(),
    handleMoveTreeItem: handler(),
    handleReorderRequests: handler(),
    handleTreeAction: handler(),
    handleCopySelection: handler(),
    handlePasteSelection: handler(),
    treeDeleteIntent: null,
    setTreeDeleteIntent: vi.fn(),
    namePromptTarget: null,
    setNamePromptTarget: vi.fn(),
    namePromptConfig: null,
    namePromptSubmitPending: false,
    envs: [],
    allCurrentProjectEnvironments: [],
    currentProjectIdForEnvironments: 1,
    tabsProjectId: 1,
    environmentsOpen: false,
    environmentsTabActive: false,
    envSaving: false,
    pendingCloseEnv: false,
    setPendingCloseEnv: vi.fn(),
    openEnvironmentsManager: vi.fn(),
    requestCloseEnvironmentsManager: vi.fn(),
    closeEnvironmentsManager: vi.fn(),
    envSaveShortcutRef: createRef() as WorkspaceLayoutProps["envSaveShortcutRef"],
    envDiscardRef: createRef() as WorkspaceLayoutProps["envDiscardRef"],
    handleTabSelect: vi.fn(),
    handleCloseTabRequest: vi.fn(),
    pendingCloseTab: null,
    pendingCloseTabRef: { current: null },
    setPendingCloseTab: vi.fn(),
    handleSave: vi.fn(),
    performCloseTab: vi.fn(),
    discardAndCloseTab: vi.fn(),
    importOpen: false,
    setImportOpen: vi.fn(),
    exportDoneOpen: false,
    setExportDoneOpen: vi.fn(),
    exportDonePath: null,
    setExportDonePath: vi.fn(),
    exportDoneProjectName: null,
    setExportDoneProjectName: vi.fn(),
    autoRequestOpen: false,
    setAutoRequestOpen: vi.fn(),
    createProject: mutation(),
    createFolderM: mutation(),
    createChildM: mutation(),
    createExampleM: mutation(),
    duplicateRequestM: mutation(),
    duplicateExampleM: mutation(),
    updateRequestM: { isPending: false },
    createRequestM: { isPending: false },
    updateExampleM: { isPending: false },
    ...overrides,
  } as WorkspaceLayoutProps;
}

function show(overrides: Partial<Fake> = {}) {
  const props = controller(overrides);
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <MemoryRouter>
      <QueryClientProvider client={client}>
        <ThemeProvider>
          <AppContextMenuProvider>
            <WorkspaceLayout {...props} />
          </AppContextMenuProvider>
        </ThemeProvider>
      </QueryClientProvider>
    </MemoryRouter>,
  );
  return { props, client };
}

const toolbar = () => within(screen.getByRole("toolbar", { name: "Workspace" }));
const toolbarButton = (name: string | RegExp) => toolbar().getByRole("button", { name });

describe("toolbar", () => {
  test.each([
    [
      "no active workspace",
      { activeId: null, activeWorkspaceMeta: null },
      "",
      { Import: false, Environments: false, "Generate docs": false },
    ],
    [
      "an invited workspace",
      { activeId: 9, activeWorkspaceMeta: guest },
      "Guest Space",
      { Import: true, Environments: true, "Generate docs": false },
    ],
    ["an own workspace", {}, "Team Space", { Import: true, Environments: true, "Generate docs": true }],
  ])("%s: name and enabled buttons", (_case, overrides, name, enabled) => {
    show(overrides);
    expect(screen.getByRole("toolbar").textContent).toContain(name);
    for (const [label, on] of Object.entries(enabled)) {
      expect(toolbarButton(new RegExp(`^${label}`))).toHaveProperty("disabled", !on);
    }
  });

  test("with no active workspace the header's auto-request and invite buttons are disabled too", () => {
    show({ activeId: null, activeWorkspaceMeta: null });
    expect(screen.getByRole("button", { name: "Auto request all endpoints" })).toBeDisabled();
    expect(screen.getByRole("button", { name: "Invite to workspace" })).toBeDisabled();
  });

  test.each<[string, TreeSelection, boolean]>([
    ["folder", { kind: "folder", folderId: 4 }, true],
    ["project", { kind: "project", projectId: 1 }, false],
    ["request", { kind: "request", requestId: 3, folderId: 4 }, false],
    ["example", { kind: "example", exampleId: 5, requestId: 3, folderId: 4 }, false],
    ["nothing", null, false],
  ])("New request with %s selected: shown %s", async (_case, selection, shown) => {
    const { props } = show({ selection });
    const button = toolbar().queryByRole("button", { name: "New request" });
    expect(button !== null).toBe(shown);
    if (button) {
      await userEvent.click(button);
      expect(props.handleAddRequest).toHaveBeenCalledWith(4);
    }
  });

  test("the environments badge counts the enabled variables, and is absent with none", () => {
    const env = (id: number) => ({ id, name: `v${id}`, value: "" });
    show({ envs: [env(1), env(2), env(3)] });
    expect(toolbarButton(/^Environments/).textContent).toBe("Environments3");
  });

  test("Generate docs opens the export page for the active workspace; Import and Environments open theirs", async () => {
    const { props } = show({ envs: [] });
    expect(toolbarButton("Environments").textContent).toBe("Environments");
    await userEvent.click(toolbarButton("Generate docs"));
    expect(props.navigate).toHaveBeenCalledWith({ pathname: "/export-docs", search: "?workspace=7" });
    await userEvent.click(toolbarButton("Import"));
    expect(props.setImportOpen).toHaveBeenCalledWith(true);
    await userEvent.click(toolbarButton("Environments"));
    expect(props.openEnvironmentsManager).toHaveBeenCalled();
  });
});

test("without the environments manager open there is no extra tab", () => {
  show();
  expect(screen.queryByRole("tab", { name: /Environments/ })).toBeNull();
});

test("the environments manager open adds its own tab to the tab bar", async () => {
  const { props } = show({ environmentsOpen: true, environmentsTabActive: true });
  const extra = screen.getByRole("tab", { name: /Environments/ });
  expect(extra).toHaveAttribute("data-tab-id", "env-manager-tab");
  expect(extra).toHaveAttribute("aria-selected", "true");
  await userEvent.click(extra);
  expect(props.openEnvironmentsManager).toHaveBeenCalled();
  // The pointer's close button; keyboard users press Delete on the tab.
  await userEvent.click(screen.getByLabelText("Close Environments"));
  expect(props.requestCloseEnvironmentsManager).toHaveBeenCalled();
});

function UrlField() {
  const [url, setUrl] = useState("");
  return <VariableInput aria-label="URL" value={url} onChange={setUrl} />;
}

// The window's inputs save and add variables on the spot, for the active workspace only.
test.each([
  ["an active workspace", {}, true],
  ["no active workspace", { activeId: null, activeWorkspaceMeta: null }, false],
])(
  "a missing variable's reference typed in the body, with %s, offers to add it only for an active workspace",
  async (_case, overrides, offered) => {
    show({ ...overrides, envs: [{ id: 1, name: "origin", value: "" }], renderBody: () => <UrlField /> });
    await userEvent.type(screen.getByLabelText("URL"), "{{{{newname");
    expect(screen.queryByText("Add new variable") !== null).toBe(offered);
  },
);

describe("unsaved tab", () => {
  test.each([
    ["request tab", tab, "This request has unsaved changes. Save before closing?"],
    ["example tab", { ...tab, exampleId: 11 }, "This example has unsaved changes. Save before closing?"],
  ])("%s: the dialog's text", (_case, pending, text) => {
    show({ pendingCloseTab: pending, pendingCloseTabRef: { current: pending } });
    expect(within(screen.getByRole("dialog", { name: "Unsaved changes" })).getByText(text)).toBeInTheDocument();
  });

  test("Save & Close whose save fails keeps the dialog and the tab; a save that succeeds closes the tab", async () => {
    const handleSave = vi.fn().mockResolvedValueOnce(false).mockResolvedValueOnce(true);
    const { props } = show({ pendingCloseTab: tab, pendingCloseTabRef: { current: tab }, handleSave });
    await userEvent.click(screen.getByRole("button", { name: "Save & Close" }));
    expect(handleSave).toHaveBeenCalledWith(tab);
    expect(props.performCloseTab).not.toHaveBeenCalled();
    expect(props.setPendingCloseTab).not.toHaveBeenCalled();
    await userEvent.click(screen.getByRole("button", { name: "Save & Close" }));
    await waitFor(() => expect(props.performCloseTab).toHaveBeenCalledWith(tab));
    expect(props.setPendingCloseTab).toHaveBeenCalledWith(null);
  });

  test("Discard closes the held tab without saving", async () => {
    const { props } = show({ pendingCloseTab: tab, pendingCloseTabRef: { current: tab } });
    await userEvent.click(screen.getByRole("button", { name: "Discard" }));
    expect(props.discardAndCloseTab).toHaveBeenCalledWith(tab);
    expect(props.handleSave).not.toHaveBeenCalled();
  });
});

describe("unsaved environments", () => {
  test.each([
    ["nothing registered", null, false],
    ["a save that fails", vi.fn().mockResolvedValue(false), false],
    ["a save that succeeds", vi.fn().mockResolvedValue(true), true],
  ])("Save & Close with %s: manager closed %s", async (_case, save, closes) => {
    const { props } = show({ pendingCloseEnv: true, envSaveShortcutRef: { current: save } });
    await userEvent.click(screen.getByRole("button", { name: "Save & Close" }));
    await waitFor(() => expect(props.closeEnvironmentsManager).toHaveBeenCalledTimes(closes ? 1 : 0));
    expect(props.setPendingCloseEnv).toHaveBeenCalledTimes(closes ? 1 : 0);
  });

  test("Discard drops the edits, then closes the manager", async () => {
    const discard = vi.fn();
    const { props } = show({ pendingCloseEnv: true, envDiscardRef: { current: discard } });
    await userEvent.click(screen.getByRole("button", { name: "Discard" }));
    expect(discard).toHaveBeenCalled();
    expect(props.closeEnvironmentsManager).toHaveBeenCalled();
  });
});

test.each<[TreeDeleteIntent, keyof WorkspaceLayoutProps, unknown[]]>([
  [{ kind: "request", folderId: 2, requestId: 3, name: "R" }, "handleDeleteRequest", [2, 3]],
  [
    { kind: "folder", folderId: 2, parent: { kind: "project", projectId: 1 }, name: "F" },
    "handleDeleteFolder",
    [2, { kind: "project", projectId: 1 }],
  ],
  [{ kind: "project", projectId: 1, name: "P" }, "handleDeleteProject", [1]],
  [
    { kind: "example", folderId: 2, requestId: 3, exampleId: 4, name: "E" },
    "handleDeleteExample",
    [{ folderId: 2, requestId: 3, exampleId: 4 }],
  ],
])("confirming the delete of a %o calls %s", async (intent, handler, args) => {
  const { props } = show({ treeDeleteIntent: intent });
  await userEvent.click(screen.getByRole("button", { name: "Delete" }));
  expect(props[handler]).toHaveBeenCalledWith(...args);
  await waitFor(() => expect(props.setTreeDeleteIntent).toHaveBeenCalledWith(null));
});

describe("name prompt", () => {
  const prompt = (target: NamePromptTarget, overrides: Partial<Fake> = {}) =>
    show({
      namePromptTarget: target,
      namePromptConfig: {
        title: "New thing",
        description: "Name it.",
        placeholder: "Thing name",
        submitLabel: "Create thing",
        initialValue: "",
      },
      ...overrides,
    });

  async function submit(name: string) {
    await userEvent.type(screen.getByRole("textbox", { name: "Thing name" }), `${name}{Enter}`);
  }

  test("a project takes the accent colour of the moment", async () => {
    const { props } = prompt({ kind: "project" });
    await submit("Billing");
    await waitFor(() =>
      expect(props.createProject.mutateAsync).toHaveBeenCalledWith({ name: "Billing", color: "#ff6c37" }),
    );
    expect(await screen.findByText("Project created")).toBeInTheDocument();
    expect(props.setNamePromptTarget).toHaveBeenCalledWith(null);
  });

  test.each<[NamePromptTarget, keyof WorkspaceLayoutProps, unknown, Record<string, boolean>]>([
    [{ kind: "folder", projectId: 1 }, "createFolderM", { projectId: 1, name: "N" }, { "project:1": true }],
    [{ kind: "childFolder", folderId: 2 }, "createChildM", { folderId: 2, name: "N" }, { "folder:2": true }],
    [
      { kind: "duplicate-request", folderId: 2, requestId: 3 },
      "duplicateRequestM",
      { folderId: 2, requestId: 3, body: { name: "N", folder_id: 2 } },
      {},
    ],
    [
      { kind: "duplicate-example", requestId: 3, exampleId: 4, initialValue: "E (copy)" },
      "duplicateExampleM",
      { requestId: 3, exampleId: 4, body: { name: "N", request_id: 3 } },
      {},
    ],
  ])("%o goes to %s and expands what holds the new item", async (target, mutationName, body, added) => {
    const setExpanded = vi.fn();
    const props = prompt(target, { setExpanded }).props;
    await submit("N");
    await waitFor(() =>
      expect((props[mutationName] as ReturnType<typeof mutation>).mutateAsync).toHaveBeenCalledWith(body),
    );
    const merged = setExpanded.mock.calls.reduce((map, [update]) => update(map), { "folder:99": true });
    expect(merged).toEqual({ "folder:99": true, ...added });
  });

  test("an example is created with the target's payload and its request, folder and project opened in the tree", async () => {
    const tree = {
      id: 7,
      name: "Team",
      projects: [
        { id: 1, name: "P", color: "", environments: [], folders: [{ id: 2, name: "F", children: [], requests: [] }] },
      ],
    };
    const payload = {
      method: "GET",
      url: "https://h/",
      params: "[]",
      headers: "[]",
      body_type: "none",
      body: "",
      response: "{}",
    };
    const setExpanded = vi.fn();
    const { props } = prompt({ kind: "example", requestId: 3, folderId: 2, payload } as NamePromptTarget, {
      workspace: tree,
      setExpanded,
    });
    await submit("Happy path");
    await waitFor(() =>
      expect(props.createExampleM.mutateAsync).toHaveBeenCalledWith({
        requestId: 3,
        payload: { ...payload, name: "Happy path" },
      }),
    );
    const merged = setExpanded.mock.calls.reduce((map, [update]) => update(map), {});
    expect(merged).toEqual({ "project:1": true, "folder:2": true, "req:3": true });
    expect(await screen.findByText("Example saved")).toBeInTheDocument();
  });

  test("a failed create shows the service's message and keeps the dialog open with the typed name", async () => {
    const createProject = {
      mutateAsync: vi.fn().mockRejectedValue(new ApiError({ status: false, message: "Project name taken" })),
      isPending: false,
    };
    const setExpanded = vi.fn();
    const { props } = prompt({ kind: "project" }, { createProject, setExpanded });
    await submit("Billing");
    expect(await screen.findByText("Project name taken")).toBeInTheDocument();
    expect(screen.getByRole("textbox", { name: "Thing name" })).toHaveValue("Billing");
    expect(props.setNamePromptTarget).not.toHaveBeenCalled();
    expect(setExpanded).not.toHaveBeenCalled();
  });

  test("without an active workspace a submit does nothing and the dialog closes", async () => {
    const { props } = prompt({ kind: "project" }, { activeId: null, activeWorkspaceMeta: null });
    await submit("Billing");
    await waitFor(() => expect(props.setNamePromptTarget).toHaveBeenCalledWith(null));
    expect(props.createProject.mutateAsync).not.toHaveBeenCalled();
  });
});

describe("unavailable workspace", () => {
  test.each([
    ["  Billing  ", "Billing is unavailable"],
    ["   ", "This workspace is unavailable"],
  ])("named %j: the page takes the place of sidebar and body, the header stays", async (name, heading) => {
    const { props, client } = show({ showUnavailableFullPage: true, activeWorkspaceMeta: { ...own, name } });
    const invalidate = vi.spyOn(client, "invalidateQueries");
    expect(screen.getByRole("heading", { name: heading })).toBeInTheDocument();
    expect(screen.queryByTestId("body")).toBeNull();
    expect(screen.queryByRole("toolbar", { name: "Workspace" })).toBeNull();
    expect(screen.getByRole("button", { name: "Account" })).toBeInTheDocument();
    await userEvent.click(screen.getByRole("button", { name: "Refresh access" }));
    expect(invalidate).toHaveBeenCalledWith({ queryKey: ["workspaces"] });
    expect(props.refetch).toHaveBeenCalled();
  });
});

test("an unavailable workspace offers each shown tab's unsaved draft as text to copy, and only those", async () => {
  const draft = (url: string) => ({
    ...newRequestDraft("x", "POST"),
    url,
    body: '{"kept": true}',
    bodyType: "json" as const,
  });
  TabStore.getState().replaceTabs(
    [
      { ...tab, request: draft("http://h/edited") },
      { id: "t2", title: "Clean", isDirty: false, requestId: 4, folderId: 2, request: draft("http://h/clean") },
      {
        id: "t3",
        title: "Hidden",
        isDirty: true,
        requestId: 5,
        folderId: 2,
        isHidden: true,
        request: draft("http://h/hidden"),
      },
    ],
    "t1",
  );
  const writeText = vi.fn().mockResolvedValue(undefined);
  Object.defineProperty(navigator, "clipboard", { value: { writeText }, configurable: true });
  try {
    show({ showUnavailableFullPage: true });
    const offered = within(screen.getByRole("region", { name: "Unsaved changes" }));
    expect(offered.getAllByRole("textbox").map((box) => box.getAttribute("aria-label"))).toEqual([
      "Unsaved List users",
    ]);
    const text = (offered.getByRole("textbox") as HTMLTextAreaElement).value;
    expect(text).toContain("curl -X POST 'http://h/edited'");
    expect(text).toContain(`--data-raw '{"kept":true}'`);
    await userEvent.click(offered.getByRole("button", { name: "Copy List users" }));
    expect(writeText).toHaveBeenCalledWith(text);
  } finally {
    TabStore.getState().reset();
    Reflect.deleteProperty(navigator, "clipboard");
  }
});
