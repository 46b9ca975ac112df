import { Bell, BellRing, Check, RefreshCw, X } from "lucide-react";
import { DialogTrigger, Dialog } from "react-aria-components";
import { Button, PopoverSurface, Spinner, cx, toast } from "../foundation";
import { apiErrorText, useMyInvitations, type MyInvitation } from "../service";
import { useAnswerInvitation } from "../sync";
import { formatInvitationTime } from "./invitationText";
import { useRefreshCooldown } from "./useRefreshCooldown";

export interface InvitationInboxProps {
  /** Extra style classes for the trigger button. */
  triggerClassName?: string;
}

type Answer = "accepted" | "rejected";

const bellTile = "flex h-8 w-8 shrink-0 items-center justify-center rounded-lg bg-primary-50 text-pm-orange";

/** The header's bell: the invitations addressed to the member, answered in place. */
export function InvitationInbox({ triggerClassName }: InvitationInboxProps) {
  const query = useMyInvitations();
  const answer = useAnswerInvitation();
  const invitations = query.data ?? [];
  const pending = invitations.filter((invitation) => invitation.status === "pending").length;
  const refetch = query.refetch;
  const { coolingDown, press } = useRefreshCooldown(() => void refetch());

  const reply = async (invitation: MyInvitation, status: Answer) => {
    try {
      await answer.mutateAsync({ invitationId: invitation.id, status });
      toast.success(status === "accepted" ? "Invitation accepted" : "Invitation rejected");
    } catch (error) {
      toast.error(apiErrorText(error));
    }
  };

  return (
    <DialogTrigger>
      <Button
        isIconOnly
        radius="full"
        variant="light"
        size="sm"
        aria-label="Invitations"
        className={cx(triggerClassName, "pm-header-action-btn")}
      >
        {pending > 0 ? <BellRing size={16} className="text-pm-orange" /> : <Bell size={16} />}
        {pending > 0 && (
          <span
            className="absolute -right-0.5 -top-0.5 flex h-4 min-w-4 items-center justify-center rounded-full bg-danger px-1 text-[10px] font-semibold text-white"
            data-slot="pending-badge"
          >
            {pending}
          </span>
        )}
      </Button>
      <PopoverSurface
        placement="bottom end"
        offset={10}
        className="w-[360px] min-w-0 rounded-xl border border-pm-border bg-pm-panel shadow-xl"
      >
        <Dialog aria-label="Notifications" className="flex flex-col outline-none">
          <div className="flex items-center gap-3 border-b border-pm-border px-4 py-3">
            <div className={bellTile}>
              <Bell size={15} />
            </div>
            <div className="min-w-0 flex-1">
              <div className="text-[13px] font-semibold text-pm-text">Notifications</div>
              <div className="text-[11px] text-pm-muted">Workspace invitations</div>
            </div>
            {pending > 0 && (
              <span className="rounded-full bg-primary-50 px-2 py-0.5 text-[11px] font-medium text-pm-orange">
                {pending}
              </span>
            )}
            <Button
              isIconOnly
              size="sm"
              variant="light"
              radius="full"
              aria-label="Refresh notifications"
              isDisabled={coolingDown || query.isFetching}
              onPress={press}
            >
              <RefreshCw size={14} className={cx(query.isFetching && "animate-spin")} />
            </Button>
          </div>
          <div className="max-h-[380px] overflow-y-auto p-2">
            <InboxBody
              query={query}
              invitations={invitations}
              isAnswering={answer.isPending}
              onAnswer={(invitation, status) => void reply(invitation, status)}
            />
          </div>
        </Dialog>
      </PopoverSurface>
    </DialogTrigger>
  );
}

interface InboxBodyProps {
  query: ReturnType<typeof useMyInvitations>;
  invitations: MyInvitation[];
  isAnswering: boolean;
  onAnswer: (invitation: MyInvitation, status: Answer) => void;
}

function InboxBody({ query, invitations, isAnswering, onAnswer }: InboxBodyProps) {
  if (query.isLoading)
    return (
      <div className="flex justify-center py-8">
        <Spinner size="sm" label="Loading invitations" />
      </div>
    );
  if (query.isError)
    return (
      <div className="flex flex-col items-center gap-2 py-8 text-center">
        <div className="text-[13px] text-pm-text">Could not load invitations</div>
        <Button size="sm" variant="flat" onPress={() => void query.refetch()}>
          Retry
        </Button>
      </div>
    );
  if (invitations.length === 0)
    return (
      <div className="flex flex-col items-center gap-1 px-4 py-8 text-center">
        <div className="text-[13px] font-medium text-pm-text">All caught up</div>
        <p className="text-[12px] text-pm-muted">When someone invites you to a workspace it will show up here.</p>
      </div>
    );
  return (
    <ul className="flex flex-col gap-1" aria-label="Workspace invitations">
      {invitations.map((invitation) => (
        <li
          key={String(invitation.id)}
          className="flex items-start gap-3 rounded-lg px-2 py-2"
          data-slot="received-invitation"
        >
          <div className={bellTile}>
            <Bell size={14} />
          </div>
          <div className="min-w-0 flex-1">
            <div className="text-[13px] text-pm-text">{`Invitation to join ${invitation.workspace || "a workspace"}`}</div>
            <div className="text-[11px] text-pm-muted">{formatInvitationTime(invitation.created_at)}</div>
            {invitation.status === "pending" ? (
              <div className="mt-2 flex gap-2">
                <Button
                  size="sm"
                  color="primary"
                  startContent={<Check size={13} />}
                  isDisabled={isAnswering}
                  onPress={() => onAnswer(invitation, "accepted")}
                >
                  Accept
                </Button>
                <Button
                  size="sm"
                  color="danger"
                  variant="flat"
                  startContent={<X size={13} />}
                  isDisabled={isAnswering}
                  onPress={() => onAnswer(invitation, "rejected")}
                >
                  Reject
                </Button>
              </div>
            ) : (
              <span
                className={cx(
                  "mt-1 inline-block rounded px-1.5 py-0.5 text-[10px] font-medium",
                  invitation.status === "accepted" ? "bg-success/15 text-success" : "bg-danger/15 text-danger",
                )}
                data-slot="invitation-status"
                data-tone={invitation.status === "accepted" ? "success" : "danger"}
              >
                {invitation.status}
              </span>
            )}
          </div>
        </li>
      ))}
    </ul>
  );
}
