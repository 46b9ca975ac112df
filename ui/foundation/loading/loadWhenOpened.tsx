// A dialog whose code stays out of the first script: it loads the first time the dialog is asked
// to open, shows as soon as it has loaded (so the press that opened it is never lost), and stays
// mounted afterwards, so closing keeps the dialog's own exit and focus handling.
import { useEffect, useState, type ComponentType } from "react";
import { toast } from "../kit";

export const DIALOG_LOAD_FAILED = "This window could not be opened.";

export function loadWhenOpened<P extends { isOpen: boolean }>(load: () => Promise<ComponentType<P>>): ComponentType<P> {
  let loaded: ComponentType<P> | null = null;
  let loading: Promise<ComponentType<P>> | null = null;
  const start = () =>
    (loading ??= load().then(
      (component) => (loaded = component),
      (error: unknown) => {
        // The next opening tries again.
        loading = null;
        throw error;
      },
    ));

  function WhenOpened(props: P) {
    const open = props.isOpen;
    const [Loaded, setLoaded] = useState<ComponentType<P> | null>(() => loaded);
    useEffect(() => {
      if (!open || Loaded) return;
      let live = true;
      start().then(
        (component) => live && setLoaded(() => component),
        (error: unknown) => {
          if (live) toast.error(DIALOG_LOAD_FAILED, { description: String(error) });
        },
      );
      return () => {
        live = false;
      };
    }, [open, Loaded]);
    return Loaded ? <Loaded {...props} /> : null;
  }
  return WhenOpened;
}
