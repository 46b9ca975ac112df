// The status of an example's stored response: presets, a code field and a message field.
import { Fragment, useEffect, useRef, useState } from "react";
import { httpStatusKind, statusPresets, statusReasonPhrase } from "../../request";
import {
  shownStatusCode,
  shownStatusMessage,
  statusFromPreset,
  statusFromTypedCode,
  statusWithText,
  type ExampleStatus,
} from "./statusEdits";

export interface ExampleStatusEditorProps {
  status: number;
  statusText: string;
  onChange: (next: ExampleStatus) => void;
}

const codeText = (status: number) => (status > 0 ? String(status) : "");

export function ExampleStatusEditor({ status, statusText, onChange }: ExampleStatusEditorProps) {
  const [typed, setTyped] = useState(codeText(status));
  const editing = useRef(false);
  const restoring = useRef(false);
  useEffect(() => {
    if (!editing.current) setTyped(codeText(status));
  }, [status]);

  const shown = shownStatusCode(status, typed);
  const phrase = statusReasonPhrase(shown);

  const leave = () => {
    editing.current = false;
    if (restoring.current) {
      restoring.current = false;
      setTyped(codeText(status));
      return;
    }
    const next = statusFromTypedCode(status, statusText, typed);
    if (!next) return setTyped(codeText(status));
    setTyped(String(next.status));
    if (next.status !== status || next.statusText !== statusText) onChange(next);
  };

  return (
    <div className="pm-example-status-bar flex flex-wrap items-center gap-2 border-b border-pm-border px-3 py-2">
      <div role="group" aria-label="Common HTTP status presets" className="flex items-center gap-1">
        {statusPresets.map((group, index) => (
          <Fragment key={group.kind}>
            {index > 0 && <span className="mx-1 h-4 w-px bg-pm-border" aria-hidden="true" />}
            {group.codes.map((code) => {
              const reason = statusReasonPhrase(code);
              const active = code === shown;
              return (
                <button
                  key={code}
                  type="button"
                  className={"pm-http-status pm-http-status--preset" + (active ? " is-active" : "")}
                  data-kind={active ? httpStatusKind(code) : "idle"}
                  aria-pressed={active}
                  aria-label={"Set status " + code + (reason ? " " + reason : "")}
                  title={reason || undefined}
                  onClick={() => {
                    setTyped(String(code));
                    onChange(statusFromPreset(code, statusText));
                  }}
                >
                  {code}
                </button>
              );
            })}
          </Fragment>
        ))}
      </div>
      <input
        aria-label="HTTP status code"
        className="pm-http-status w-14 rounded border border-pm-border bg-pm-input px-2 py-1 font-mono text-xs"
        data-kind={httpStatusKind(shown)}
        inputMode="numeric"
        maxLength={3}
        value={typed}
        onFocus={() => (editing.current = true)}
        onChange={(event) => setTyped(event.target.value.replace(/[^0-9]/g, "").slice(0, 3))}
        onKeyDown={(event) => {
          if (event.key === "Enter") event.currentTarget.blur();
          if (event.key === "Escape") {
            restoring.current = true;
            event.currentTarget.blur();
          }
        }}
        onBlur={leave}
      />
      <input
        aria-label="HTTP status message"
        className="min-w-0 flex-1 rounded border border-pm-border bg-pm-input px-2 py-1 text-xs"
        placeholder={phrase || "Status message"}
        value={shownStatusMessage(statusText, shown)}
        onChange={(event) => onChange(statusWithText(status, event.target.value))}
      />
    </div>
  );
}
