import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { MemoryRouter } from "react-router";
import { ThemeProvider } from "../../foundation";
import { MemberSession, ServiceApiClient, workspacesQueryKey, type WorkspaceList } from "../../service";
import { AppUpdaterProvider } from "../../updates";
import { AppHeader } from "./AppHeader";

const item = (id: number, name: string) => ({
  id,
  slug: name.toLowerCase().replace(/\s+/g, "-"),
  name,
  created_at: "",
});

function show(list: WorkspaceList | undefined, active?: number, updatedAt?: number) {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  if (list) client.setQueryData(workspacesQueryKey, list, { updatedAt });
  render(
    <MemoryRouter initialEntries={[active ? `/?workspace=${active}` : "/"]}>
      <QueryClientProvider client={client}>
        <ThemeProvider>
          <AppUpdaterProvider>
            <AppHeader saveUnsavedWork={async () => true} />
          </AppUpdaterProvider>
        </ThemeProvider>
      </QueryClientProvider>
    </MemoryRouter>,
  );
}

const openSwitcher = async () => {
  await userEvent.click(document.querySelector<HTMLElement>('[data-tour="workspace-switcher"] button')!);
  return within(await screen.findByRole("dialog", { name: "Workspaces" }));
};

test("an invited workspace active: the pill, no invite, and the switcher groups own and invited with rename and delete on own ones only", async () => {
  show(
    { workspaces: [item(1, "Team Space"), item(2, "Side Project")], invited_workspaces: [item(9, "Partner Hub")] },
    9,
  );
  expect(screen.getByTitle("Invited workspace member")).toHaveTextContent("Invited");
  expect(screen.getByRole("button", { name: "Invite to workspace" })).toBeDisabled();
  expect(screen.getByRole("button", { name: "Auto request all endpoints" })).toBeEnabled();

  const popover = await openSwitcher();
  const own = within(popover.getByRole("region", { name: "Your workspaces" }));
  const invited = within(popover.getByRole("region", { name: "Invited" }));
  expect(own.getAllByRole("listitem").map((row) => row.getAttribute("data-workspace-id"))).toEqual(["1", "2"]);
  expect(invited.getAllByRole("listitem").map((row) => row.getAttribute("data-workspace-id"))).toEqual(["9"]);
  expect(own.getByRole("button", { name: "Rename Side Project" })).toBeInTheDocument();
  expect(own.getByRole("button", { name: "Delete Team Space" })).toBeInTheDocument();
  expect(invited.queryByRole("button", { name: /^(Rename|Delete) / })).toBeNull();
});

test("an own workspace active: no pill, invite enabled, initials of its first two words", () => {
  show({ workspaces: [item(1, "quvo team space")], invited_workspaces: [] }, 1);
  expect(screen.queryByTitle("Invited workspace member")).toBeNull();
  expect(screen.getByRole("button", { name: "Invite to workspace" })).toBeEnabled();
  // Its name begins with the name it shows (the initials are decoration).
  expect(screen.getByRole("button", { name: "quvo team space" })).toHaveTextContent(/^QTquvo team space$/);
});

test("with no workspaces: W and Workspaces, an empty list that still offers to create one", async () => {
  show({ workspaces: [], invited_workspaces: [] });
  expect(screen.getByRole("button", { name: "Workspaces" })).toHaveTextContent(/^WWorkspaces$/);
  expect(screen.getByRole("button", { name: "Auto request all endpoints" })).toBeDisabled();
  const popover = await openSwitcher();
  expect(popover.getByText("No workspaces yet.")).toBeInTheDocument();
  expect(popover.queryByRole("region")).toBeNull();
  await userEvent.click(popover.getByRole("button", { name: "Create new workspace" }));
  expect(await screen.findByRole("dialog", { name: "Create workspace" })).toBeInTheDocument();
});

test("while the workspace list loads, the header's middle shows its loading pill instead of the invited pill", () => {
  show(undefined);
  const middle = document.querySelector("header")!.children[1]!;
  expect(middle.querySelector('[data-slot="skeleton"]')).toHaveClass("h-8", "w-28", "rounded-full");
  expect(screen.queryByTitle("Invited workspace member")).toBeNull();
});

test("once loaded, the header's middle holds no loading pill", () => {
  show({ workspaces: [item(1, "Team")], invited_workspaces: [item(9, "Hub")] }, 9);
  const middle = document.querySelector("header")!.children[1]!;
  expect(middle.querySelector('[data-slot="skeleton"]')).toBeNull();
  expect(within(middle as HTMLElement).getByTitle("Invited workspace member")).toBeInTheDocument();
});

test("the auto-request button sends the window event", async () => {
  show({ workspaces: [item(1, "Team")], invited_workspaces: [] }, 1);
  const heard = vi.fn();
  window.addEventListener("quvo-open-auto-request", heard);
  try {
    await userEvent.click(screen.getByRole("button", { name: "Auto request all endpoints" }));
    expect(heard).toHaveBeenCalledTimes(1);
  } finally {
    window.removeEventListener("quvo-open-auto-request", heard);
  }
});

test("opened once its list is stale, the switcher lists what changed elsewhere", async () => {
  localStorage.setItem(MemberSession.key, "{}");
  const fresh = {
    workspaces: [item(1, "Team"), item(2, "Renamed Elsewhere"), item(3, "Made Elsewhere")],
    invited_workspaces: [],
  };
  const get = vi.spyOn(ServiceApiClient, "get").mockResolvedValue({ data: { status: true, data: fresh } });
  try {
    show({ workspaces: [item(1, "Team"), item(2, "Side")], invited_workspaces: [] }, 1, Date.now());
    expect(get).not.toHaveBeenCalledWith("/workspaces");
    const later = Date.now() + 31_000;
    vi.spyOn(Date, "now").mockReturnValue(later);
    const popover = await openSwitcher();
    expect(await popover.findByText("Made Elsewhere")).toBeInTheDocument();
    expect(popover.getByText("Renamed Elsewhere")).toBeInTheDocument();
    expect(get).toHaveBeenCalledWith("/workspaces");
  } finally {
    vi.restoreAllMocks();
    localStorage.clear();
  }
});
