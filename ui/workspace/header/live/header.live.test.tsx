// The header's switcher and account menu against the local service: what the switcher creates,
// renames and deletes is what the service then holds, the active workspace moves as a member
// expects, and the account menu shows the member the service describes.
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { BrowserRouter } from "react-router";
import { ThemeProvider } from "../../../foundation";
import { MemberSession, createWorkspace, fetchWorkspaces, isSessionStored } from "../../../service";
// The local service harness is test support of the sync subsystem, shared by live tests.

import { signInMember, startLocalService, type LocalService } from "../../../test-support/live/localService";
import { AppUpdaterProvider } from "../../../updates";
import { AccountMenu } from "../AccountMenu";
import { OPEN_CREATE_WORKSPACE_EVENT } from "../../body";
import { WorkspaceSwitcher } from "../WorkspaceSwitcher";

let service: LocalService;
const idOf = (record: unknown) => Number((record as { id: number }).id);
const ownNames = async () => (await fetchWorkspaces()).workspaces.map((w) => w.name);
const activeParam = () => new URLSearchParams(window.location.search).get("workspace");

beforeAll(async () => {
  service = await startLocalService();
  await signInMember(service, "09351300001");
  localStorage.setItem(MemberSession.key, "{}");
}, 60_000);

afterAll(async () => {
  await service?.stop();
});

afterEach(() => service.control("DELETE", "/faults"));

function mount(activeId: number, view = <WorkspaceSwitcher />) {
  window.history.replaceState({}, "", `/?workspace=${activeId}`);
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <BrowserRouter>
      <QueryClientProvider client={client}>
        <ThemeProvider>
          <AppUpdaterProvider>{view}</AppUpdaterProvider>
        </ThemeProvider>
      </QueryClientProvider>
    </BrowserRouter>,
  );
}

async function openPopover() {
  // The switcher's trigger, named by the workspace it shows.
  await userEvent.click(await screen.findByRole("button", { expanded: false }));
  return within(await screen.findByRole("dialog", { name: "Workspaces" }));
}

test("rename, then delete the active workspace: the service holds the change and the first other own workspace becomes active", async () => {
  for (const name of await ownNames()) expect(name).not.toBe("Alpha");
  const alpha = idOf(await createWorkspace({ name: "Alpha" }));
  const beta = idOf(await createWorkspace({ name: "Beta" }));
  const first = (await fetchWorkspaces()).workspaces[0]!;
  mount(alpha);
  expect(await screen.findByText("Alpha")).toBeInTheDocument();

  let popover = await openPopover();
  await userEvent.click(popover.getByRole("button", { name: "Rename Beta" }));
  const field = await screen.findByRole("textbox", { name: "Workspace name" });
  expect(field).toHaveValue("Beta");
  await userEvent.clear(field);
  await userEvent.type(field, "Gamma{Enter}");
  expect(await screen.findByText("Workspace renamed")).toBeInTheDocument();
  expect(await ownNames()).toContain("Gamma");

  popover = await openPopover();
  expect(await popover.findByText("Gamma")).toBeInTheDocument();
  await userEvent.click(popover.getByRole("button", { name: "Delete Alpha" }));
  const confirm = within(await screen.findByRole("dialog", { name: "Delete workspace" }));
  expect(confirm.getByText('Delete workspace "Alpha"? This cannot be undone.')).toBeInTheDocument();
  await userEvent.click(confirm.getByRole("button", { name: "Delete" }));
  expect(await screen.findByText("Workspace deleted")).toBeInTheDocument();
  expect(await ownNames()).not.toContain("Alpha");
  // The successor is the first own workspace in list order that was not deleted.
  const successor = Number(first.id) === alpha ? beta : Number(first.id);
  await waitFor(() => expect(activeParam()).toBe(String(successor)));
}, 60_000);

test("the create event opens the prompt; a failed create keeps it open with the name, a retry creates without changing the active workspace", async () => {
  const home = idOf(await createWorkspace({ name: "Home" }));
  mount(home);
  expect(await screen.findByText("Home")).toBeInTheDocument();
  await service.control("POST", "/faults", {
    operation: "createWorkspace",
    count: 1,
    status: 422,
    message: "Name is not allowed",
  });

  act(() => void window.dispatchEvent(new Event(OPEN_CREATE_WORKSPACE_EVENT)));
  const prompt = within(await screen.findByRole("dialog", { name: "Create workspace" }));
  await userEvent.type(prompt.getByRole("textbox", { name: "Workspace name" }), "Delta{Enter}");
  expect(await screen.findByText("Name is not allowed")).toBeInTheDocument();
  expect(prompt.getByRole("textbox", { name: "Workspace name" })).toHaveValue("Delta");
  expect(await ownNames()).not.toContain("Delta");

  await userEvent.click(prompt.getByRole("button", { name: "Create" }));
  expect(await screen.findByText("Workspace created")).toBeInTheDocument();
  await waitFor(() => expect(screen.queryByRole("dialog", { name: "Create workspace" })).toBeNull());
  expect(await ownNames()).toContain("Delta");
  expect(activeParam()).toBe(String(home));
}, 60_000);

test("pressing the active row changes nothing; another row makes that workspace active", async () => {
  const one = idOf(await createWorkspace({ name: "One" }));
  const two = idOf(await createWorkspace({ name: "Two" }));
  mount(one);
  let popover = await openPopover();
  await userEvent.click(await popover.findByRole("button", { name: /^One/ }));
  await waitFor(() => expect(screen.queryByRole("dialog", { name: "Workspaces" })).toBeNull());
  expect(activeParam()).toBe(String(one));
  popover = await openPopover();
  await userEvent.click(await popover.findByRole("button", { name: /^Two/ }));
  await waitFor(() => expect(activeParam()).toBe(String(two)));
}, 60_000);

test("the account menu: a failed profile load offers Retry, the member then shows, Settings opens its dialog and Log out ends the session", async () => {
  // The profile query tries twice before it reports a failure.
  await service.control("POST", "/faults", {
    operation: "getMemberInfo",
    count: 2,
    status: 500,
    message: "Profile store is down",
  });
  mount(0, <AccountMenu saveUnsavedWork={async () => true} />);
  await userEvent.click(screen.getByRole("button", { name: "Account" }));
  const menu = within(await screen.findByRole("dialog", { name: "Account" }));
  expect(await menu.findByText("Profile store is down", undefined, { timeout: 8000 })).toBeInTheDocument();
  await userEvent.click(menu.getByRole("button", { name: "Retry" }));
  // A member who gave no name is shown by their mobile number, once.
  expect(await menu.findByText("09351300001")).toBeInTheDocument();
  expect(menu.getAllByText("09351300001")).toHaveLength(1);

  await userEvent.click(menu.getByRole("button", { name: "Settings" }));
  expect(await screen.findByRole("dialog", { name: /Settings/ })).toBeInTheDocument();
  await userEvent.keyboard("{Escape}");
  await waitFor(() => expect(screen.queryByRole("dialog", { name: /Settings/ })).toBeNull());

  await userEvent.click(screen.getByRole("button", { name: "Account" }));
  await userEvent.click(await screen.findByRole("button", { name: "Log out" }));
  await waitFor(() => expect(isSessionStored()).toBe(false));
}, 60_000);
