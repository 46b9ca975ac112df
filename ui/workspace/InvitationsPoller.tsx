// Placeholder for the invitation poller (a refetch of the member's invitations at mount and
// every 5 minutes); the invitations of the workspace window replace it.
export function InvitationsPoller() {
  return null;
}
