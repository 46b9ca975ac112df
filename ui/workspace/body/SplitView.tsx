// The request editor and its response side by side ("horizontal") or one above the other
// ("vertical"). The editor takes the remaining space; the response pane keeps its size in
// pixels (also when the window is resized) and reports a size the user chose by pointer or
// keyboard once the gesture ends.
import { useEffect, useId, useRef, useState, type ReactNode } from "react";
import { Group, Panel, Separator, usePanelRef } from "react-resizable-panels";
import { dividerClass, holdUntilPointerUp, type SplitDirection } from "./divider";

export interface SplitViewProps {
  direction: SplitDirection;
  size: number;
  minSize: number;
  maxSize: number;
  onSizeChange: (size: number) => void;
  editor: ReactNode;
  response: ReactNode;
}

const px = (size: number) => `${size}px`;

export function SplitView({ direction, size, minSize, maxSize, onSizeChange, editor, response }: SplitViewProps) {
  const responsePanel = usePanelRef();
  const id = useId();
  // The document's cursor and selection are ours to set during a drag, the same in every engine.
  const endHold = useRef<(() => void) | null>(null);
  const [dragging, setDragging] = useState(false);
  useEffect(() => () => endHold.current?.(), []);
  const onPointerDown = () => {
    endHold.current?.();
    setDragging(true);
    endHold.current = holdUntilPointerUp(direction, () => {
      endHold.current = null;
      setDragging(false);
    });
  };

  // A size given from outside (another placement's, say) moves the divider.
  useEffect(() => {
    const panel = responsePanel.current;
    try {
      if (panel && Math.abs(panel.getSize().inPixels - size) >= 1) panel.resize(px(size));
    } catch {
      // The group is not laid out yet (no layout engine at all in some tests): its default size holds.
    }
  }, [size, responsePanel]);

  return (
    <Group
      orientation={direction}
      disableCursor
      className="pm-split-view min-h-0 min-w-0 flex-1"
      data-direction={direction}
      onLayoutChanged={(_layout, meta) => {
        const panel = responsePanel.current;
        if (meta.isUserInteraction && panel)
          onSizeChange(Math.min(maxSize, Math.max(minSize, Math.round(panel.getSize().inPixels))));
      }}
    >
      <Panel id={`${id}editor`} className="flex h-full min-h-0 min-w-0 flex-col">
        {editor}
      </Panel>
      <Separator
        className={dividerClass(direction)}
        disableDoubleClick
        data-dragging={dragging ? "true" : undefined}
        onPointerDown={onPointerDown}
      />
      <Panel
        id={`${id}response`}
        panelRef={responsePanel}
        className="flex h-full min-h-0 min-w-0 flex-col"
        defaultSize={px(size)}
        minSize={px(minSize)}
        maxSize={px(maxSize)}
        groupResizeBehavior="preserve-pixel-size"
      >
        {response}
      </Panel>
    </Group>
  );
}
