// The account menu at the header's end: who is signed in, the settings dialog, the update check
// and signing out.
import { LogOut, Settings, UserRound } from "lucide-react";
import { useState } from "react";
import { Button, Popover, Skeleton, UnsavedChangesDialog } from "../../foundation";
import { openOnboardingTour, signOut, useMemberInfo, type MemberInfo } from "../../service";
import { SettingsDialog } from "../../settings";
import { CheckForUpdatesButton } from "../../updates";
import { unsavedWorkPlace } from "../unsavedWork";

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

export interface AccountMenuProps {
  triggerClassName?: string;
  /** Saves the unsaved work before logging out; true when nothing unsaved is left. */
  saveUnsavedWork: () => Promise<boolean>;
}

export function AccountMenu({ triggerClassName, saveUnsavedWork }: AccountMenuProps) {
  const [open, setOpen] = useState(false);
  const [settingsOpen, setSettingsOpen] = useState(false);
  // Logging out reloads the interface: unsaved work is asked about first, as closing the window is.
  // Where the unsaved work is, while the question is asked.
  const [askingAbout, setAskingAbout] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const logOut = () => {
    setOpen(false);
    const place = unsavedWorkPlace();
    if (place) setAskingAbout(place);
    else signOut();
  };
  const saveAndLogOut = async () => {
    setSaving(true);
    try {
      if (!(await saveUnsavedWork())) {
        // What is still unsaved is named anew.
        setAskingAbout(unsavedWorkPlace() ?? askingAbout);
        return false;
      }
    } finally {
      setSaving(false);
    }
    signOut();
    return true;
  };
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
            onPress={logOut}
          >
            Log out
          </Button>
        </div>
      </Popover>
      <UnsavedChangesDialog
        isOpen={askingAbout !== null}
        description={`You have unsaved changes ${askingAbout ?? ""}. Save them before logging out?`}
        saveLabel="Save & Log out"
        isSaving={saving}
        onOpenChange={(isOpen) => !isOpen && setAskingAbout(null)}
        onDiscard={() => signOut()}
        onSaveAndClose={saveAndLogOut}
      />
      <SettingsDialog
        isOpen={settingsOpen}
        onClose={() => setSettingsOpen(false)}
        onStartOnboarding={openOnboardingTour}
      />
    </>
  );
}
