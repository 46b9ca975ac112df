// Members and invitations: inviting a mobile number to a workspace, the member's inbox of
// invitations, and its poller. The invite dialog loads when first opened.
import { loadWhenOpened } from "../foundation";

export const InviteMembersDialog = loadWhenOpened(() =>
  import("./InviteMembersDialog").then((m) => m.InviteMembersDialog),
);
export type { InviteMembersDialogProps } from "./InviteMembersDialog";
export { InvitationInbox } from "./InvitationInbox";
export type { InvitationInboxProps } from "./InvitationInbox";
export { InvitationsPoller, INVITATION_POLL_MS } from "./InvitationsPoller";
export { REFRESH_COOLDOWN_MS } from "./useRefreshCooldown";
export { formatInvitationTime, inviteeName } from "./invitationText";
