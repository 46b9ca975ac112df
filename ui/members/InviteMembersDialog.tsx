import { Mail, Phone, UserPlus, Users, X } from "lucide-react";
import { useState } from "react";
import {
  Button,
  ConfirmDialog,
  Modal,
  ModalBody,
  ModalFooter,
  Spinner,
  TextField,
  Tooltip,
  isEnterKey,
  toast,
} from "../foundation";
import { apiErrorText, type RecordId, type WorkspaceInvitation } from "../service";
import { useDeleteWorkspaceInvitation, useInviteMember } from "../sync";
import { formatInvitationTime, inviteeName, removalWords } from "./invitationText";

export interface InviteMembersDialogProps {
  isOpen: boolean;
  workspaceId: RecordId | null;
  workspaceName?: string | null;
  invitations: WorkspaceInvitation[];
  invitationsLoading?: boolean;
  onClose: () => void;
}

const pill = "rounded-full bg-pm-bg-3 px-2 py-0.5 text-[11px] font-medium text-pm-muted";

/**
 * Invites a mobile number to the workspace and lists, cancels or revokes what the workspace has
 * sent. The typed number lives here, so it survives closing while the caller keeps this mounted.
 */
export function InviteMembersDialog({
  isOpen,
  workspaceId,
  workspaceName,
  invitations,
  invitationsLoading = false,
  onClose,
}: InviteMembersDialogProps) {
  const [mobile, setMobile] = useState("");
  const [waiting, setWaiting] = useState<WorkspaceInvitation | null>(null);
  const invite = useInviteMember(workspaceId);
  const remove = useDeleteWorkspaceInvitation(workspaceId);
  const hasWorkspace = workspaceId !== null && workspaceId !== "";

  const sendInvite = async () => {
    const number = mobile.trim();
    if (!number) {
      toast.error("Mobile number is required");
      return;
    }
    if (!hasWorkspace || invite.isPending) return;
    try {
      await invite.mutateAsync({ mobile: number });
      toast.success("Invitation sent");
      setMobile("");
    } catch (error) {
      toast.error(apiErrorText(error));
    }
  };

  const removeWaiting = async () => {
    if (!waiting || !hasWorkspace) return;
    try {
      await remove.mutateAsync(waiting.id);
      toast.success(removalWords(waiting).done);
    } catch (error) {
      toast.error(apiErrorText(error));
      throw error;
    }
  };

  const words = waiting ? removalWords(waiting) : null;
  return (
    <>
      <Modal
        isOpen={isOpen}
        onOpenChange={(open) => !open && onClose()}
        hideCloseButton
        size="lg"
        aria-label="Invite members"
      >
        <div className="flex items-center gap-3 px-6 py-4">
          <div
            className="flex h-9 w-9 shrink-0 items-center justify-center rounded-lg text-white"
            style={{ background: "var(--pm-accent-gradient)" }}
          >
            <Users size={18} />
          </div>
          <div className="min-w-0 flex-1">
            <h2 className="text-[15px] font-semibold text-pm-text">Invite members</h2>
            <p className="truncate text-[12px] text-pm-muted">
              {workspaceName ? `Workspace · ${workspaceName}` : "Current workspace"}
            </p>
          </div>
          <Button
            isIconOnly
            size="sm"
            variant="light"
            radius="full"
            aria-label="Close"
            onPress={onClose}
            className="text-pm-muted"
          >
            <X size={16} />
          </Button>
        </div>
        <ModalBody className="gap-5">
          <section className="flex flex-col gap-2" aria-label="Send invitation">
            <h3 className="text-[12px] font-semibold text-pm-text">Send invitation</h3>
            <div className="flex items-center gap-2">
              <TextField
                aria-label="Mobile number"
                placeholder="09xxxxxxxxx"
                value={mobile}
                onChange={setMobile}
                onKeyDown={(event) => {
                  if (isEnterKey(event.nativeEvent)) void sendInvite();
                }}
                startContent={<Phone size={14} className="text-pm-muted" />}
                size="sm"
              />
              <Button
                color="primary"
                size="sm"
                isDisabled={!hasWorkspace}
                isLoading={invite.isPending}
                startContent={<UserPlus size={14} />}
                onPress={() => void sendInvite()}
              >
                Invite
              </Button>
            </div>
          </section>
          <section className="flex flex-col gap-2" aria-label="Invitations sent">
            <div className="flex items-center gap-2">
              <h3 className="text-[12px] font-semibold text-pm-text">Invitations sent</h3>
              {invitations.length > 0 && <span className={pill}>{invitations.length}</span>}
            </div>
            {invitationsLoading ? (
              <div className="flex justify-center py-6">
                <Spinner size="sm" label="Loading invitations" />
              </div>
            ) : invitations.length === 0 ? (
              <div className="flex flex-col items-center gap-1 py-6 text-center">
                <div className="text-[13px] font-medium text-pm-text">No invitations yet</div>
                <p className="text-[12px] text-pm-muted">Invite teammates by their phone number to collaborate.</p>
              </div>
            ) : (
              <ul className="flex max-h-[280px] flex-col gap-1 overflow-y-auto" aria-label="Invitations">
                {invitations.map((invitation) => (
                  <InvitationRow
                    key={String(invitation.id)}
                    invitation={invitation}
                    isRemoving={remove.isPending}
                    onRemove={() => setWaiting(invitation)}
                  />
                ))}
              </ul>
            )}
          </section>
        </ModalBody>
        <ModalFooter>
          <Button size="sm" variant="flat" onPress={onClose}>
            Close
          </Button>
        </ModalFooter>
      </Modal>
      <ConfirmDialog
        isOpen={words !== null}
        title={words?.title ?? ""}
        description={words?.text}
        confirmLabel={words?.confirm}
        cancelLabel="Keep"
        confirmColor="danger"
        isConfirmLoading={remove.isPending}
        onOpenChange={(open) => !open && setWaiting(null)}
        onConfirm={removeWaiting}
      />
    </>
  );
}

function InvitationRow({
  invitation,
  isRemoving,
  onRemove,
}: {
  invitation: WorkspaceInvitation;
  isRemoving: boolean;
  onRemove: () => void;
}) {
  const mobile = invitation.user?.mobile ?? "";
  return (
    <li className="flex items-center gap-3 rounded-lg border border-pm-border px-3 py-2" data-slot="sent-invitation">
      <Mail size={15} className="shrink-0 text-pm-muted" />
      <div className="min-w-0 flex-1">
        <div className="truncate text-[13px] font-medium text-pm-text">{inviteeName(invitation)}</div>
        <div className="truncate text-[11px] text-pm-muted">{`${mobile} · ${formatInvitationTime(invitation.created_at)}`}</div>
      </div>
      <span className={pill} data-slot="invitation-status">
        {invitation.status}
      </span>
      <Tooltip content={removalWords(invitation).tooltip}>
        <Button
          isIconOnly
          size="sm"
          variant="light"
          color="danger"
          aria-label="Cancel invitation"
          isDisabled={isRemoving}
          onPress={onRemove}
        >
          <X size={14} />
        </Button>
      </Tooltip>
    </li>
  );
}
