// The account menu at the header's end: who is signed in, the settings dialog, the update check
// and signing out.
import { LogOut, Settings, UserRound } from "lucide-react";
import { useState } from "react";
import { Button, Popover, Skeleton } from "../../foundation";
import { openOnboardingTour, signOut, useMemberInfo, type MemberInfo } from "../../service";
import { SettingsDialog } from "../../settings";
import { CheckForUpdatesButton } from "../../updates";

const MENU_BUTTON_CLASS = "h-8 justify-start bg-[var(--pm-bg-3)] font-medium text-[var(--pm-text)]";

/** The member's name, else their mobile number, else "Account"; only an absent value falls through. */
export function memberDisplayName(member: MemberInfo): string {
  return member.name ?? member.mobile ?? "Account";
}

function MemberSummary() {
  const member = useMemberInfo();
  if (member.isPending) return <Skeleton className="h-10 w-full" />;
  if (member.isError) {
    return (
      <div className="flex items-center justify-between gap-2">
        <span className="text-[12px] text-danger">{member.error?.message || "Could not load profile"}</span>
        <Button size="sm" variant="flat" onPress={() => void member.refetch()}>
          Retry
        </Button>
      </div>
    );
  }
  const info = member.data;
  return (
    <div className="flex min-w-0 flex-col gap-0.5">
      <span className="truncate text-[15px] font-semibold text-pm-text">{memberDisplayName(info)}</span>
      {info.name != null && info.mobile != null && (
        <span className="truncate text-[12px] text-pm-muted">{info.mobile}</span>
      )}
      {info.email && <span className="truncate text-[12px] text-pm-muted">{info.email}</span>}
    </div>
  );
}

export function AccountMenu({ triggerClassName }: { triggerClassName?: string }) {
  const [open, setOpen] = useState(false);
  const [settingsOpen, setSettingsOpen] = useState(false);
  return (
    <>
      <Popover
        isOpen={open}
        onOpenChange={setOpen}
        placement="bottom end"
        aria-label="Account"
        className="flex w-[260px] flex-col gap-3 p-3"
        trigger={
          <Button
            isIconOnly
            size="sm"
            variant="flat"
            radius="full"
            aria-label="Account"
            data-tour="account-menu"
            className={triggerClassName}
          >
            <UserRound size={18} />
          </Button>
        }
      >
        <section className="flex flex-col gap-1.5">
          <h3 className="text-[10px] font-semibold tracking-wide text-pm-muted uppercase">Account</h3>
          <MemberSummary />
        </section>
        <div className="flex flex-col gap-1 border-t border-pm-border pt-2">
          <Button
            size="sm"
            variant="light"
            fullWidth
            className={MENU_BUTTON_CLASS}
            startContent={<Settings size={14} />}
            onPress={() => {
              setOpen(false);
              setSettingsOpen(true);
            }}
          >
            Settings
          </Button>
          <CheckForUpdatesButton className={MENU_BUTTON_CLASS} onCheckStart={() => setOpen(false)} />
          <Button
            size="sm"
            variant="light"
            color="danger"
            fullWidth
            className="h-8 justify-start font-medium"
            startContent={<LogOut size={14} />}
            onPress={() => signOut()}
          >
            Log out
          </Button>
        </div>
      </Popover>
      <SettingsDialog
        isOpen={settingsOpen}
        onClose={() => setSettingsOpen(false)}
        onStartOnboarding={openOnboardingTour}
      />
    </>
  );
}
