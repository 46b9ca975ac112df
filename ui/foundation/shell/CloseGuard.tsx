// Turns the window's close request into a question while visible tabs hold unsaved changes.
import { useEffect, useState } from "react";
import { ConfirmDialog } from "../dialogs/ConfirmDialog";
import { hasUnsavedTabs } from "../../tabs/tabStore";
import { isDesktopShell } from "./bridge";
import { closeApp, isClosing } from "./closeApp";
import { windowPlugin } from "./plugins";

export function CloseGuard() {
  const [isOpen, setOpen] = useState(false);

  useEffect(() => {
    if (!isDesktopShell()) return;
    let gone = false;
    let unlisten: (() => void) | undefined;
    windowPlugin
      .onCloseRequested((event) => {
        if (gone || isClosing()) return;
        if (hasUnsavedTabs()) {
          event.preventDefault();
          setOpen(true);
          return;
        }
        void closeApp();
      })
      .then(
        (stop) => {
          // Unmounted before the registration completed: nothing stays registered.
          if (gone) stop();
          else unlisten = stop;
        },
        () => {
          // No listener: close requests then pass without a question.
        },
      );
    return () => {
      gone = true;
      unlisten?.();
    };
  }, []);

  return (
    <ConfirmDialog
      isOpen={isOpen}
      title="Unsaved changes"
      description="You have unsaved changes in one or more tabs. Closing the app will discard them."
      confirmLabel="Close anyway"
      cancelLabel="Cancel"
      confirmColor="danger"
      onOpenChange={setOpen}
      onConfirm={closeApp}
    />
  );
}
