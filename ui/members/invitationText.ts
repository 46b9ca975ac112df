// How an invitation reads: its time, who it names, and the words for removing it.
import type { WorkspaceInvitation } from "../service";

const timeFormat = (locale?: string) =>
  new Intl.DateTimeFormat(locale, { month: "short", day: "numeric", hour: "2-digit", minute: "2-digit" });

/** "Mar 5, 02:07 PM" in the user's locale; the text as it came when it is no time. */
export function formatInvitationTime(createdAt: string | undefined, locale?: string): string {
  const text = createdAt ?? "";
  const time = new Date(text);
  if (!text || Number.isNaN(time.getTime())) return text;
  try {
    return timeFormat(locale).format(time);
  } catch {
    return text;
  }
}

/** The invitee's trimmed name, else their mobile number, else "Unknown". */
export function inviteeName(invitation: WorkspaceInvitation): string {
  return invitation.user?.name?.trim() || invitation.user?.mobile?.trim() || "Unknown";
}

/** An accepted invitation is a member: removing it revokes access; any other is cancelled. */
export function removalWords(invitation: WorkspaceInvitation) {
  return invitation.status === "accepted"
    ? {
        tooltip: "Revoke access",
        title: "Revoke member access?",
        text: "This user will immediately lose access to the workspace.",
        confirm: "Revoke access",
        done: "Access revoked",
      }
    : {
        tooltip: "Cancel invitation",
        title: "Cancel this invitation?",
        text: "They will lose access unless you send a new invite.",
        confirm: "Cancel invitation",
        done: "Invitation removed",
      };
}
