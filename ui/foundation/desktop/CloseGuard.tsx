// Turns the window's close request into a question while unsaved work exists. What counts as
// unsaved is the caller's to say (the app hands in the open tabs' check).
import { useEffect, useRef, useState } from "react";
import { ConfirmDialog } from "../dialogs/ConfirmDialog";
import { isDesktopShell } from "../shell/bridge";
import { closeApp, isClosing } from "./closeApp";
import { windowPlugin } from "../shell/plugins";

export interface CloseGuardProps {
  /** Read once per close request, without subscribing. */
  hasUnsavedChanges: () => boolean;
}

export function CloseGuard({ hasUnsavedChanges }: CloseGuardProps) {
  const [isOpen, setOpen] = useState(false);
  // The latest check, so a new function from the caller needs no new registration.
  const unsaved = useRef(hasUnsavedChanges);
  useEffect(() => {
    unsaved.current = hasUnsavedChanges;
  });

  useEffect(() => {
    if (!isDesktopShell()) return;
    let gone = false;
    let unlisten: (() => void) | undefined;
    windowPlugin
      .onCloseRequested((event) => {
        if (gone || isClosing()) return;
        if (unsaved.current()) {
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
