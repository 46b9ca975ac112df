// The shell's file drags over the window, heard exactly while `active`: enter and over mark a
// drag, leave clears it, a drop clears it and hands over the paths. Events that arrive after
// the subscription ended are ignored.
import { useEffect, useRef } from "react";
import { isDesktopShell, webviewPlugin, type DragDropEvent } from "../foundation";

export function useWindowFileDrop(
  active: boolean,
  onDragActive: (dragging: boolean) => void,
  onDrop: (paths: string[]) => void,
): void {
  const handlers = useRef({ onDragActive, onDrop });
  handlers.current = { onDragActive, onDrop };

  useEffect(() => {
    if (!active || !isDesktopShell()) return;
    let live = true;
    let unlisten: (() => void) | null = null;
    const handle = (event: DragDropEvent) => {
      if (!live) return;
      if (event.type === "enter" || event.type === "over") handlers.current.onDragActive(true);
      else if (event.type === "leave") handlers.current.onDragActive(false);
      else if (event.type === "drop") {
        handlers.current.onDragActive(false);
        handlers.current.onDrop(event.paths ?? []);
      }
    };
    webviewPlugin
      .onDragDropEvent(handle)
      .then((stop) => {
        if (live) unlisten = stop;
        else stop();
      })
      .catch(() => {});
    return () => {
      live = false;
      unlisten?.();
      handlers.current.onDragActive(false);
    };
  }, [active]);
}
