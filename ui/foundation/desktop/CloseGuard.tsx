// Turns the window's close request into a question while unsaved work exists. What counts as
// unsaved, and where it is, is the caller's to say (the app hands in the tabs' and the
// Environments panel's check).
import { useEffect, useRef, useState } from "react";
import { ConfirmDialog } from "../dialogs/ConfirmDialog";
import { isDesktopShell } from "../shell/bridge";
import { closeApp, isClosing } from "./closeApp";
import { windowPlugin } from "../shell/plugins";

export interface CloseGuardProps {
  /**
   * Where unsaved work is, as the question names it ("in one or more tabs"), or null when there
   * is none. Read once per close request, without subscribing.
   */
  unsavedPlace: () => string | null;
}

export function CloseGuard({ unsavedPlace }: CloseGuardProps) {
  const [isOpen, setOpen] = useState(false);
  const [place, setPlace] = useState("");
  // The latest check, so a new function from the caller needs no new registration.
  const unsaved = useRef(unsavedPlace);
  useEffect(() => {
    unsaved.current = unsavedPlace;
  });

  useEffect(() => {
    if (!isDesktopShell()) return;
    let gone = false;
    let unlisten: (() => void) | undefined;
    windowPlugin
      .onCloseRequested((event) => {
        if (gone || isClosing()) return;
        const where = unsaved.current();
        if (where !== null) {
          event.preventDefault();
          setPlace(where);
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
      description={`You have unsaved changes ${place}. Closing the app will discard them.`}
      confirmLabel="Close anyway"
      cancelLabel="Cancel"
      confirmColor="danger"
      onOpenChange={setOpen}
      onConfirm={closeApp}
    />
  );
}
