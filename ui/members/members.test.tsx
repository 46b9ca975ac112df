import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, render, renderHook, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import type { AxiosAdapter } from "axios";
import type { ReactNode } from "react";
import { toast } from "../foundation";
import { MemberSession, ServiceApiClient, useMyInvitations, type WorkspaceInvitation } from "../service";
import { InvitationInbox, InvitationsPoller, formatInvitationTime, inviteeName } from ".";
import { InviteMembersDialog } from "./InviteMembersDialog";
import { useRefreshCooldown } from "./useRefreshCooldown";

// The service as the dialogs meet it: each call answered by a handler, every call recorded.
type Call = { method: string; url: string; body: unknown };
let calls: Call[];
let answer: (call: Call) => unknown;
const fakeService: AxiosAdapter = async (config) => {
  const call = {
    method: (config.method ?? "get").toUpperCase(),
    url: config.url ?? "",
    body: config.data ? JSON.parse(config.data as string) : undefined,
  };
  calls.push(call);
  return { data: answer(call), status: 200, statusText: "OK", headers: {}, config };
};
const ok = (data: unknown = null) => ({ status: true, data });
const refused = (message: string) => ({ status: false, message });
const callsTo = (method: string, url: string) => calls.filter((c) => c.method === method && c.url === url);

let client: QueryClient;
const wrapper = ({ children }: { children: ReactNode }) => (
  <QueryClientProvider client={client}>{children}</QueryClientProvider>
);

beforeEach(() => {
  calls = [];
  answer = () => ok([]);
  ServiceApiClient.defaults.baseURL = "https://service.test/api/users";
  ServiceApiClient.defaults.adapter = fakeService;
  localStorage.setItem(MemberSession.key, "{}");
  client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  vi.spyOn(toast, "success");
  vi.spyOn(toast, "error");
});

afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
  localStorage.clear();
});

test.each([
  ["2026-03-05T14:07:00", "Mar 5, 02:07 PM"],
  ["yesterday", "yesterday"],
  [undefined, ""],
])("an invitation's time %s reads %s", (createdAt, shown) => {
  expect(formatInvitationTime(createdAt, "en-US")).toBe(shown);
});

test.each([
  [{ name: "  Sara ", mobile: "0912" }, "Sara"],
  [{ name: "   ", mobile: "0912" }, "0912"],
  [{}, "Unknown"],
  [undefined, "Unknown"],
])("an invitee %o is listed as %s", (user, name) => {
  expect(inviteeName({ id: 1, status: "pending", user })).toBe(name);
});

const sent: WorkspaceInvitation[] = [
  { id: 7, status: "accepted", created_at: "not a time", user: { name: "Sara", mobile: "0911" } },
  { id: 8, status: "pending", user: { mobile: "0922" } },
];
const renderDialog = (props: Partial<Parameters<typeof InviteMembersDialog>[0]> = {}) =>
  render(
    <InviteMembersDialog
      isOpen
      workspaceId={5}
      workspaceName="Team"
      invitations={sent}
      onClose={() => {}}
      {...props}
    />,
    { wrapper },
  );
const mobileField = () => screen.getByRole("textbox", { name: "Mobile number" });

describe("InviteMembersDialog", () => {
  test("invites the trimmed number on Enter, empties the field and reloads the list; a blank number sends nothing", async () => {
    renderDialog();
    await userEvent.click(screen.getByRole("button", { name: "Invite" }));
    expect(toast.error).toHaveBeenCalledWith("Mobile number is required");
    await userEvent.type(mobileField(), "  0935  {Enter}");
    await waitFor(() => expect(toast.success).toHaveBeenCalledWith("Invitation sent"));
    expect(callsTo("POST", "/workspace/5/invitations").map((c) => c.body)).toEqual([{ mobile: "0935" }]);
    expect(mobileField()).toHaveValue("");
  });

  test("a refused invite keeps the typed number and shows the service's text", async () => {
    answer = () => refused("Already a member");
    renderDialog();
    await userEvent.type(mobileField(), "0935");
    await userEvent.click(screen.getByRole("button", { name: "Invite" }));
    await waitFor(() => expect(toast.error).toHaveBeenCalledWith("Already a member"));
    expect(mobileField()).toHaveValue("0935");
  });

  test("the typed number survives closing and reopening while the dialog stays mounted", async () => {
    const { rerender } = renderDialog();
    await userEvent.type(mobileField(), "0935");
    rerender(<InviteMembersDialog isOpen={false} workspaceId={5} invitations={sent} onClose={() => {}} />);
    await waitFor(() => expect(screen.queryByRole("textbox", { name: "Mobile number" })).toBeNull());
    rerender(<InviteMembersDialog isOpen workspaceId={5} invitations={sent} onClose={() => {}} />);
    expect(mobileField()).toHaveValue("0935");
  });

  test("without a workspace the invite button is disabled", () => {
    renderDialog({ workspaceId: null, workspaceName: undefined });
    expect(screen.getByRole("button", { name: "Invite" })).toBeDisabled();
    expect(screen.getByText("Current workspace")).toBeInTheDocument();
  });

  test("lists each invitation with its name, number and time as given", () => {
    renderDialog();
    const rows = within(screen.getByRole("list", { name: "Invitations" })).getAllByRole("listitem");
    expect(rows.map((row) => row.textContent)).toEqual(["Sara0911 · not a timeaccepted", "09220922 · pending"]);
    expect(screen.getByText("Workspace · Team")).toBeInTheDocument();
  });

  test.each([
    [0, "Revoke member access?", "Revoke access", "Access revoked"],
    [1, "Cancel this invitation?", "Cancel invitation", "Invitation removed"],
  ])("removing invitation %i asks %s and confirms with %s", async (row, title, confirm, done) => {
    renderDialog();
    await userEvent.click(screen.getAllByRole("button", { name: "Cancel invitation" })[row]!);
    const dialog = screen.getByRole("dialog", { name: title });
    await userEvent.click(within(dialog).getByRole("button", { name: confirm }));
    await waitFor(() => expect(toast.success).toHaveBeenCalledWith(done));
    expect(callsTo("DELETE", `/workspace/5/invitations/${sent[row]!.id}`)).toHaveLength(1);
    await waitFor(() => expect(screen.queryByRole("dialog", { name: title })).toBeNull());
  });

  test("a failed removal keeps its confirmation open; Keep dismisses it", async () => {
    answer = () => refused("Not allowed");
    renderDialog();
    await userEvent.click(screen.getAllByRole("button", { name: "Cancel invitation" })[1]!);
    await userEvent.click(
      within(screen.getByRole("dialog", { name: "Cancel this invitation?" })).getByRole("button", {
        name: "Cancel invitation",
      }),
    );
    await waitFor(() => expect(toast.error).toHaveBeenCalledWith("Not allowed"));
    const dialog = screen.getByRole("dialog", { name: "Cancel this invitation?" });
    await userEvent.click(within(dialog).getByRole("button", { name: "Keep" }));
    await waitFor(() => expect(screen.queryByRole("dialog", { name: "Cancel this invitation?" })).toBeNull());
  });
});

describe("InvitationInbox", () => {
  const mine = [
    { id: 1, workspace: "Alpha", status: "pending" },
    { id: 2, workspace: "", status: "pending" },
    { id: 3, workspace: "Gamma", status: "rejected" },
  ];

  test("the badge counts pending invitations; a closed one shows its tinted tag instead of buttons; Accept answers it", async () => {
    answer = (call) => ok(call.method === "GET" ? mine : null);
    render(<InvitationInbox triggerClassName="extra" />, { wrapper });
    const trigger = screen.getByRole("button", { name: "Invitations" });
    await waitFor(() => expect(trigger.querySelector("[data-slot=pending-badge]")).toHaveTextContent("2"));
    expect(trigger).toHaveClass("extra", "pm-header-action-btn");
    await userEvent.click(trigger);
    const items = within(screen.getByRole("list", { name: "Workspace invitations" })).getAllByRole("listitem");
    expect(items[1]).toHaveTextContent("Invitation to join a workspace");
    expect(within(items[2]!).queryByRole("button")).toBeNull();
    expect(items[2]!.querySelector("[data-slot=invitation-status]")).toHaveAttribute("data-tone", "danger");
    await userEvent.click(within(items[0]!).getByRole("button", { name: "Accept" }));
    await waitFor(() => expect(toast.success).toHaveBeenCalledWith("Invitation accepted"));
    expect(callsTo("PATCH", "/invitations/1").map((c) => c.body)).toEqual([{ status: "accepted" }]);
  });

  test("a refused answer shows the service's text and leaves the invitation pending", async () => {
    answer = (call) => (call.method === "GET" ? ok(mine) : refused("Invitation expired"));
    render(<InvitationInbox />, { wrapper });
    await userEvent.click(screen.getByRole("button", { name: "Invitations" }));
    await userEvent.click((await screen.findAllByRole("button", { name: "Reject" }))[0]!);
    await waitFor(() => expect(toast.error).toHaveBeenCalledWith("Invitation expired"));
    expect(toast.success).not.toHaveBeenCalled();
    expect(screen.getAllByRole("button", { name: "Reject" })).toHaveLength(2);
  });

  test("a failed load offers Retry, which fetches again", async () => {
    answer = () => refused("Down");
    render(<InvitationInbox />, { wrapper });
    await userEvent.click(screen.getByRole("button", { name: "Invitations" }));
    const retry = await screen.findByRole("button", { name: "Retry" }, { timeout: 5000 });
    expect(screen.getByText("Could not load invitations")).toBeInTheDocument();
    const before = callsTo("GET", "/invitations").length;
    await userEvent.click(retry);
    await waitFor(() => expect(callsTo("GET", "/invitations").length).toBeGreaterThan(before));
  });

  test("an empty list is all caught up, and a refresh press cools the button down", async () => {
    render(<InvitationInbox />, { wrapper });
    await userEvent.click(screen.getByRole("button", { name: "Invitations" }));
    expect(await screen.findByText("All caught up")).toBeInTheDocument();
    await userEvent.click(screen.getByRole("button", { name: "Refresh notifications" }));
    await waitFor(() => expect(callsTo("GET", "/invitations")).toHaveLength(2));
    expect(screen.getByRole("button", { name: "Refresh notifications" })).toBeDisabled();
  });
});

test("presses within 5 seconds of a refresh are ignored; the timer alone ends the wait", () => {
  vi.useFakeTimers();
  const refresh = vi.fn();
  const { result } = renderHook(() => useRefreshCooldown(refresh));
  act(() => {
    result.current.press();
    result.current.press();
  });
  act(() => void vi.advanceTimersByTime(4999));
  act(() => result.current.press());
  expect(refresh).toHaveBeenCalledTimes(1);
  expect(result.current.coolingDown).toBe(true);
  act(() => void vi.advanceTimersByTime(1));
  expect(result.current.coolingDown).toBe(false);
  act(() => result.current.press());
  expect(refresh).toHaveBeenCalledTimes(2);
});

describe("InvitationsPoller", () => {
  function Watcher() {
    useMyInvitations();
    return null;
  }
  const fetches = () => callsTo("GET", "/invitations").length;
  // waitFor polls with setInterval, which these tests fake; this waits on real timeouts.
  const settle = () => act(() => new Promise((done) => setTimeout(done, 30)));
  async function fetchesReach(count: number) {
    for (let tries = 0; fetches() < count && tries < 100; tries++) await settle();
    await settle();
    expect(fetches()).toBe(count);
  }

  test("with a member signed in at start, it refetches at once and every 5 minutes until unmounted", async () => {
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
    // The inbox's query is active first (its own fetch), then the poller starts and refetches at once.
    const { rerender, unmount } = render(<Watcher />, { wrapper });
    await fetchesReach(1);
    rerender(
      <>
        <Watcher />
        <InvitationsPoller />
      </>,
    );
    await fetchesReach(2);
    act(() => void vi.advanceTimersByTime(299_999));
    await fetchesReach(2);
    act(() => void vi.advanceTimersByTime(1));
    await fetchesReach(3);
    unmount();
    act(() => void vi.advanceTimersByTime(600_000));
    await fetchesReach(3);
  });

  test("started while nobody was signed in, it never polls, also after a later sign-in", async () => {
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
    localStorage.clear();
    const { rerender } = render(<InvitationsPoller />, { wrapper });
    localStorage.setItem(MemberSession.key, "{}");
    rerender(
      <>
        <InvitationsPoller />
        <Watcher />
      </>,
    );
    await fetchesReach(1);
    act(() => void vi.advanceTimersByTime(900_000));
    await fetchesReach(1);
  });
});
