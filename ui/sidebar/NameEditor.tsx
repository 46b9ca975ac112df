// The inline name editor of a tree row: Enter or leaving the field commits a changed, non-blank
// name; Escape gives up. Closed by a key, the focus goes back to the row (onClose(true)); closed
// by leaving the field, it stays where the user took it.
import { useEffect, useRef, useState } from "react";

export interface NameEditorProps {
  name: string;
  autoFocus: boolean;
  onCommit: (name: string) => void;
  onClose: (byKey: boolean) => void;
}

export function NameEditor({ name, autoFocus, onCommit, onClose }: NameEditorProps) {
  const [text, setText] = useState(name);
  const done = useRef(false);
  const input = useRef<HTMLInputElement>(null);
  useEffect(() => {
    if (!autoFocus) return;
    input.current?.focus();
    input.current?.select();
  }, [autoFocus]);
  const finish = (commit: boolean, byKey = false) => {
    if (done.current) return;
    done.current = true;
    const trimmed = text.trim();
    if (commit && trimmed !== "" && trimmed !== name) onCommit(trimmed);
    onClose(byKey);
  };
  return (
    <input
      ref={input}
      aria-label="Name"
      className="pm-input min-w-0 flex-1 rounded border border-pm-border bg-pm-bg px-1 py-0 text-[13px] text-pm-text outline-none"
      value={text}
      onChange={(event) => setText(event.target.value)}
      onClick={(event) => event.stopPropagation()}
      onDoubleClick={(event) => event.stopPropagation()}
      onBlur={() => finish(true)}
      onKeyDown={(event) => {
        event.stopPropagation();
        if (event.key === "Enter") {
          event.preventDefault();
          finish(true, true);
        } else if (event.key === "Escape") {
          event.preventDefault();
          finish(false, true);
        }
      }}
    />
  );
}
