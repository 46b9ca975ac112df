// Inviting and answering against the local service: the first member invites from the dialog,
// the second member's inbox picks up a later invitation on the 5-minute poll and accepts it.
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import axios from "axios";
import type { ReactNode } from "react";
import { toast } from "../../foundation";
import {
  ServiceApiClient,
  createWorkspace,
  sendLoginCode,
  useWorkspaceInvitations,
  useWorkspaces,
  verifyLoginCode,
} from "../../service";
// The live tests share one harness of the local service.
import { signInMember, startLocalService, type LocalService } from "../../test-support/live/localService";
import { InvitationInbox, InvitationsPoller } from "..";
import { InviteMembersDialog } from "../InviteMembersDialog";

const FIRST = "09351250001";
const SECOND = "09351250002";

let service: LocalService;
let client: QueryClient;
const wrapper = ({ children }: { children: ReactNode }) => (
  <QueryClientProvider client={client}>{children}</QueryClientProvider>
);
const idOf = (record: unknown) => Number((record as { id: number }).id);

// Waits on real timeouts: these tests fake setInterval, which waitFor polls with.
async function until(check: () => boolean, what: string) {
  for (let tries = 0; !check(); tries++) {
    if (tries > 200) throw new Error(`gave up waiting for ${what}`);
    await act(() => new Promise((done) => setTimeout(done, 50)));
  }
}

/** What the header mounts: the dialog, with the workspace's invitations fetched while it is open. */
function InviteHost({ workspaceId }: { workspaceId: number }) {
  const sent = useWorkspaceInvitations(workspaceId);
  return (
    <InviteMembersDialog
      isOpen
      workspaceId={workspaceId}
      workspaceName="Crew"
      invitations={sent.data ?? []}
      invitationsLoading={sent.isPending}
      onClose={() => {}}
    />
  );
}

function InvitedWorkspaces() {
  const { data } = useWorkspaces();
  return (
    <ul aria-label="Invited workspaces">
      {data?.invited_workspaces.map((w) => (
        <li key={String(w.id)}>{w.name}</li>
      ))}
    </ul>
  );
}

beforeAll(async () => {
  service = await startLocalService();
}, 60_000);

afterAll(async () => {
  vi.useRealTimers();
  await service?.stop();
});

test("an invitation sent from the dialog, and one the inbox finds on its next poll, accepted into the member's workspaces", async () => {
  const firstToken = await signInMember(service, FIRST);
  localStorage.setItem("memberSession", "{}");
  const crew = idOf(await createWorkspace({ name: "Crew" }));
  vi.spyOn(toast, "success");

  client = new QueryClient();
  const dialog = render(<InviteHost workspaceId={crew} />, { wrapper });
  await userEvent.type(screen.getByRole("textbox", { name: "Mobile number" }), `${SECOND}{Enter}`);
  await until(() => screen.queryAllByText(new RegExp(`^${SECOND} · `)).length === 1, "the sent invitation in the list");
  expect(toast.success).toHaveBeenCalledWith("Invitation sent");
  expect(screen.getByRole("list", { name: "Invitations" })).toHaveTextContent("pending");
  dialog.unmount();

  // The second member signs in through the service's own login, as the sign-in page does.
  await sendLoginCode(SECOND);
  const { code } = await service.control("GET", `/codes/${SECOND}`);
  expect((await verifyLoginCode(SECOND, String(code))).status).toBe(true);

  vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
  client = new QueryClient();
  render(
    <>
      <InvitationsPoller />
      <InvitationInbox />
      <InvitedWorkspaces />
    </>,
    { wrapper },
  );
  await userEvent.click(screen.getByRole("button", { name: "Invitations" }));
  const entries = () => screen.queryAllByText(/^Invitation to join /).map((entry) => entry.textContent);
  await until(() => entries().length === 1, "the first invitation");
  expect(entries()).toEqual(["Invitation to join Crew"]);

  // Meanwhile the first member invites them to another workspace, straight through the service.
  const asFirst = axios.create({
    baseURL: service.baseUrl,
    adapter: "http",
    httpsAgent: ServiceApiClient.defaults.httpsAgent,
    headers: { Authorization: `Bearer ${firstToken}` },
  });
  const later = idOf((await asFirst.post("/workspaces", { name: "Later" })).data.data);
  await asFirst.post(`/workspace/${later}/invitations`, { mobile: SECOND });
  await act(() => new Promise((done) => setTimeout(done, 300)));
  expect(entries()).toEqual(["Invitation to join Crew"]);

  act(() => void vi.advanceTimersByTime(300_000));
  await until(() => entries().length === 2, "the invitation found by the poll");
  const laterEntry = screen.getByText("Invitation to join Later").closest("li")!;
  expect(document.querySelector("[data-slot=pending-badge]")).toHaveTextContent("2");

  await userEvent.click(within(laterEntry).getByRole("button", { name: "Accept" }));
  await until(
    () => within(screen.getByRole("list", { name: "Invited workspaces", hidden: true })).queryByText("Later") !== null,
    "the accepted workspace in the list",
  );
  expect(toast.success).toHaveBeenCalledWith("Invitation accepted");
  await until(() => within(laterEntry).queryByText("accepted") !== null, "the answered invitation's tag");
  expect(within(screen.getByRole("list", { name: "Invited workspaces", hidden: true })).queryByText("Crew")).toBeNull();
}, 90_000);
