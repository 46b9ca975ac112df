// The bar across the top of the workspace window: brand and workspace switcher, the invited
// pill, and the round action buttons ending in the account menu.
import { UserPlus, Zap } from "lucide-react";
import { useState } from "react";
import { BrandLogo, Button, HeaderSkeleton, ThemeMenu } from "../../foundation";
import { useWorkspaceInvitations } from "../../service";
import { OPEN_AUTO_REQUEST_EVENT } from "../../tabs";
import { useActiveWorkspace } from "../../sync";
import { InvitationInbox, InviteMembersDialog } from "../../members";
import { ResponsePlacementToggle } from "../body";
import { AccountMenu, type AccountMenuProps } from "./AccountMenu";
import { WorkspaceSwitcher } from "./WorkspaceSwitcher";

export const HEADER_ACTION_CLASS = "pm-header-action-btn";

const divider = <span aria-hidden="true" className="mx-1 hidden h-6 w-px bg-pm-border sm:block" />;

export function AppHeader({ saveUnsavedWork }: Pick<AccountMenuProps, "saveUnsavedWork">) {
  const { active, activeId, isPending } = useActiveWorkspace();
  const [inviteOpen, setInviteOpen] = useState(false);
  // The workspace's invitations are fetched only while the invite dialog is open.
  const invitations = useWorkspaceInvitations(inviteOpen ? activeId : null);
  const invited = active?.isInvited === true;

  return (
    <header className="grid h-12 shrink-0 grid-cols-[auto_1fr_auto] items-center gap-3 border-b border-pm-border bg-pm-panel px-3">
      <div className="flex min-w-0 items-center gap-2">
        <BrandLogo title="Quvo" subtitle="API Client · by Norvane" />
        <span aria-hidden="true" className="hidden h-6 w-px bg-pm-border sm:block" />
        <div className="hidden sm:block" data-tour="workspace-switcher">
          <WorkspaceSwitcher />
        </div>
      </div>
      <div className="flex justify-center">
        {/* Whether the workspace is an invited one is known only once the list has loaded. */}
        {isPending && <HeaderSkeleton />}
        {invited && (
          <span
            title="Invited workspace member"
            className="flex items-center gap-1.5 rounded-full bg-violet-500/15 px-2.5 py-0.5 text-[11px] font-semibold text-violet-600 dark:text-violet-300"
          >
            <UserPlus size={12} aria-hidden="true" />
            Invited
          </span>
        )}
      </div>
      <div className="pm-header-actions flex items-center gap-1.5">
        {divider}
        <Button
          isIconOnly
          size="sm"
          variant="flat"
          radius="full"
          className={HEADER_ACTION_CLASS}
          aria-label="Auto request all endpoints"
          data-tour="auto-request-btn"
          isDisabled={activeId === null}
          onPress={() => window.dispatchEvent(new Event(OPEN_AUTO_REQUEST_EVENT))}
        >
          <Zap size={16} />
        </Button>
        <Button
          isIconOnly
          size="sm"
          variant="flat"
          radius="full"
          className={HEADER_ACTION_CLASS}
          aria-label="Invite to workspace"
          isDisabled={activeId === null || invited}
          onPress={() => setInviteOpen(true)}
        >
          <UserPlus size={16} />
        </Button>
        <InvitationInbox triggerClassName={HEADER_ACTION_CLASS} />
        <ThemeMenu triggerClassName={HEADER_ACTION_CLASS} />
        <ResponsePlacementToggle triggerClassName={HEADER_ACTION_CLASS} />
        <AccountMenu triggerClassName={HEADER_ACTION_CLASS} saveUnsavedWork={saveUnsavedWork} />
      </div>
      <InviteMembersDialog
        isOpen={inviteOpen}
        workspaceId={activeId}
        workspaceName={active?.name ?? null}
        invitations={invitations.data ?? []}
        invitationsLoading={invitations.isLoading}
        onClose={() => setInviteOpen(false)}
      />
    </header>
  );
}
