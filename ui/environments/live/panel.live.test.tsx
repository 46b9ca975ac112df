// The environments panel against the real local service: variables created, edited, deleted,
// switched off and on (kept on this machine across a fresh mount), and a rebuild of the rows
// in the middle of a save.
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, configure, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { toast } from "../../foundation";
import { EnvironmentProvider, VariableInput } from "../../request";
import {
  MemberSession,
  ServiceApiClient,
  createEnvironment,
  createProject,
  getWorkspace,
  updateEnvironment,
  useWorkspaceTree,
  workspaceTreeKey,
  type WorkspaceTree,
} from "../../service";
import { signInMember, startLocalService, type LocalService } from "../../test-support/live/localService";
import { DISABLED_VARIABLES_KEY } from "../disabledVariables";
import { EnvironmentsPanel } from "../EnvironmentsPanel";
import { projectVariables, useEnvironmentState } from "../useEnvironmentState";
import { VariableServiceProvider } from "../VariableServiceProvider";

// The service answers over real sockets; a busy machine needs more than the default second.
configure({ asyncUtilTimeout: 10_000 });

let service: LocalService;
let workspaceId: number;
let client: QueryClient;

function Window({ projectId }: { projectId: number }) {
  const tree = useWorkspaceTree(workspaceId);
  const state = useEnvironmentState(workspaceId, tree.data, true, tree.dataUpdatedAt, projectId);
  return (
    <>
      <EnvironmentsPanel
        workspaceId={workspaceId}
        projectId={projectId}
        projectName="Live project"
        workspaceLoading={tree.isLoading}
        environmentsRevision={state.environmentsRevision}
        environmentsPayload={state.environmentsPayload}
        isEnvironmentActive={state.isEnvironmentActive}
        onToggleEnvironmentActive={state.handleToggleEnvironmentActive}
      />
      <output data-testid="enabled">{state.envs.map((v) => v.name).join(",")}</output>
    </>
  );
}

const mount = (projectId: number) =>
  render(
    <QueryClientProvider client={client}>
      <Window projectId={projectId} />
    </QueryClientProvider>,
  );

async function newProject(name: string): Promise<number> {
  return Number(((await createProject(workspaceId, { name, color: "#123456" })) as { id: number }).id);
}

async function serviceVariables(projectId: number) {
  const tree = (await getWorkspace(workspaceId)) as WorkspaceTree;
  const project = tree.projects.find((p) => Number(p.id) === projectId)!;
  return Object.fromEntries(project.environments.map((v) => [v.name, v.value]));
}

const row = (name: string) => document.querySelector<HTMLElement>(`[data-variable-row="${name}"]`);
const rowNames = () =>
  [...document.querySelectorAll("[data-variable-row]")].map((el) => el.getAttribute("data-variable-row"));
const saveButton = () => screen.getAllByRole("button", { name: "Save" }).find((b) => b.closest("header"))!;

beforeAll(async () => {
  service = await startLocalService();
  await signInMember(service, "09351230042");
  localStorage.setItem(MemberSession.key, "{}");
  const created = (await ServiceApiClient.post("/workspaces", { name: "Variables" })).data as { data: { id: number } };
  workspaceId = Number(created.data.id);
}, 60_000);

afterAll(async () => {
  await service?.stop();
});

beforeEach(() => {
  client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  localStorage.removeItem(DISABLED_VARIABLES_KEY);
});

test("create, edit, switch off, delete; the switch survives a fresh mount", async () => {
  const user = userEvent.setup();
  const projectId = await newProject("Basics");
  const view = mount(projectId);
  await screen.findByText("No variables yet");

  await user.click(screen.getByRole("button", { name: "Add variable" }));
  await user.type(screen.getByLabelText("New variable name"), " host ");
  await user.type(screen.getByLabelText("New variable value"), "api.test{Enter}");
  await waitFor(async () => expect(await serviceVariables(projectId)).toEqual({ host: "api.test" }));
  await waitFor(() => expect(rowNames()).toEqual(["host"]));
  expect(screen.getByText("Live project · 1 variable")).toBeInTheDocument();

  const value = within(row("host")!).getByLabelText("Value of host");
  await user.clear(value);
  await user.type(value, "api2.test");
  expect(row("host")).toHaveAttribute("data-changed");
  await user.click(saveButton());
  await waitFor(async () => expect(await serviceVariables(projectId)).toEqual({ host: "api2.test" }));
  await waitFor(() => expect(row("host")).not.toHaveAttribute("data-changed"));

  await user.click(within(row("host")!).getByRole("button", { name: "Disable variable" }));
  expect(screen.getByTestId("enabled").textContent).toBe("");
  view.unmount();

  // A fresh mount reads the stored choice; the service never heard of it.
  client = new QueryClient();
  const again = mount(projectId);
  await waitFor(() => expect(row("host")).toHaveAttribute("data-disabled"));
  expect(screen.getByTestId("enabled").textContent).toBe("");
  expect(await serviceVariables(projectId)).toEqual({ host: "api2.test" });
  await user.click(within(row("host")!).getByRole("button", { name: "Enable variable" }));
  expect(screen.getByTestId("enabled").textContent).toBe("host");

  await user.click(within(row("host")!).getByRole("button", { name: "Delete variable" }));
  const dialog = await screen.findByRole("dialog");
  expect(dialog).toHaveTextContent('Remove variable "host" from project "Live project"? This cannot be undone.');
  await user.click(within(dialog).getByRole("button", { name: "Delete" }));
  await waitFor(() => expect(rowNames()).toEqual([]));
  expect(await serviceVariables(projectId)).toEqual({});
  again.unmount();
}, 60_000);

test("a rebuild in the middle of a save keeps the rows not saved yet; Save again stores them", async () => {
  const user = userEvent.setup();
  const projectId = await newProject("Mend");
  await createEnvironment(projectId, { name: "a", value: "1" });
  await createEnvironment(projectId, { name: "b", value: "2" });
  const view = mount(projectId);
  await waitFor(() => expect(rowNames()).toEqual(["a", "b"]));

  await user.type(within(row("a")!).getByLabelText("Value of a"), "x");
  // A missing variable added from b's value input becomes a row the service has not seen.
  await user.type(within(row("b")!).getByLabelText("Value of b"), "{{{{fresh");
  await user.keyboard("{Enter}");
  await user.type(screen.getByLabelText("Value for {{fresh}}"), "f{Enter}");
  await waitFor(() => expect(rowNames()).toEqual(["a", "b", "fresh"]));
  expect(within(row("b")!).getByLabelText("Value of b")).toHaveValue("2{{fresh}}");

  // The create waits, then fails; meanwhile another member adds c and the tree is refreshed.
  await service.control("POST", "/faults", {
    operation: "createEnvironment",
    count: 1,
    delay_ms: 1500,
    status: 500,
    message: "Try later.",
  });
  await user.click(saveButton());
  await waitFor(async () => expect(await serviceVariables(projectId)).toEqual({ a: "1x", b: "2{{fresh}}" }));
  await createEnvironment(projectId, { name: "c", value: "3" });
  await act(() => client.invalidateQueries({ queryKey: workspaceTreeKey(workspaceId) }));
  await waitFor(() =>
    expect(
      client
        .getQueryData<WorkspaceTree>(workspaceTreeKey(workspaceId))!
        .projects.find((p) => Number(p.id) === projectId)!.environments,
    ).toHaveLength(3),
  );
  expect(rowNames()).toEqual(["a", "b", "fresh"]);

  await waitFor(() => expect(saveButton()).toBeEnabled());
  await waitFor(() => expect(rowNames()).toEqual(["a", "b", "c", "fresh"]));
  expect(row("fresh")).toHaveAttribute("data-changed");
  expect(row("a")).not.toHaveAttribute("data-changed");

  await user.click(saveButton());
  await waitFor(async () =>
    expect(await serviceVariables(projectId)).toEqual({ a: "1x", b: "2{{fresh}}", c: "3", fresh: "f" }),
  );
  await waitFor(() => expect(row("fresh")).not.toHaveAttribute("data-changed"));

  // A row the service has not seen yet goes without a call.
  await user.type(within(row("a")!).getByLabelText("Value of a"), "{{{{later");
  await user.keyboard("{Enter}");
  await user.type(screen.getByLabelText("Value for {{later}}"), "l{Enter}");
  await waitFor(() => expect(rowNames()).toContain("later"));
  const deletes = async () =>
    ((await service.control("GET", "/journal")).entries as { operation?: string }[]).filter(
      (e) => e.operation === "deleteEnvironment",
    ).length;
  const before = await deletes();
  await user.click(within(row("later")!).getByRole("button", { name: "Delete variable" }));
  await user.click(within(await screen.findByRole("dialog")).getByRole("button", { name: "Delete" }));
  await waitFor(() => expect(rowNames()).toEqual(["a", "b", "c", "fresh"]));
  expect(await deletes()).toBe(before);
  view.unmount();
}, 60_000);

test("with no save running, a change made elsewhere replaces the edits", async () => {
  const user = userEvent.setup();
  const projectId = await newProject("Elsewhere");
  const a = (await createEnvironment(projectId, { name: "a", value: "1" })) as { id: number };
  const view = mount(projectId);
  await waitFor(() => expect(rowNames()).toEqual(["a"]));
  await user.type(within(row("a")!).getByLabelText("Value of a"), "-mine");
  await updateEnvironment(projectId, a.id, { name: "a", value: "theirs" });
  await act(() => client.invalidateQueries({ queryKey: workspaceTreeKey(workspaceId) }));
  await waitFor(() => expect(within(row("a")!).getByLabelText("Value of a")).toHaveValue("theirs"));
  expect(row("a")).not.toHaveAttribute("data-changed");
  view.unmount();
}, 60_000);

test("an input outside the panel adds a missing variable through the service, and shows a refusal", async () => {
  const user = userEvent.setup();
  const projectId = await newProject("Inputs");
  function Bar() {
    const [url, setUrl] = useState("https://");
    const tree = useWorkspaceTree(workspaceId);
    const variables = projectVariables(tree.data?.projects.find((p) => Number(p.id) === projectId) ?? null);
    return (
      <VariableServiceProvider workspaceId={workspaceId} projectId={projectId}>
        <EnvironmentProvider environments={variables} projectId={projectId}>
          <VariableInput aria-label="URL" value={url} onChange={setUrl} />
        </EnvironmentProvider>
      </VariableServiceProvider>
    );
  }
  const success = vi.spyOn(toast, "success");
  const error = vi.spyOn(toast, "error");
  const view = render(
    <QueryClientProvider client={client}>
      <Bar />
    </QueryClientProvider>,
  );
  const url = screen.getByLabelText("URL");
  await user.type(url, "{{{{host");
  await user.keyboard("{Enter}");
  await user.type(screen.getByLabelText("Value for {{host}}"), "api.test{Enter}");
  await waitFor(() => expect(success).toHaveBeenCalledWith('Variable "host" added'));
  expect(url).toHaveValue("https://{{host}}");
  expect(url).toHaveFocus();
  expect(await serviceVariables(projectId)).toEqual({ host: "api.test" });

  await service.control("POST", "/faults", {
    operation: "createEnvironment",
    count: 1,
    status: 422,
    message: "The name is taken.",
  });
  await user.type(url, "/{{{{port", { initialSelectionStart: 16, initialSelectionEnd: 16 });
  await user.keyboard("{Enter}");
  await user.type(screen.getByLabelText("Value for {{port}}"), "8080{Enter}");
  await waitFor(() => expect(error).toHaveBeenCalledWith("The name is taken."));
  expect(url).toHaveValue("https://{{host}}/{{port}}");
  expect(await serviceVariables(projectId)).toEqual({ host: "api.test" });
  view.unmount();
}, 60_000);
