// The small editor over one reference: shows the variable's value and sets it, or creates the
// variable when it is missing, through the service or, in deferred mode, by reporting it.
import { useEffect, useState, type RefObject } from "react";
import { Save } from "lucide-react";
import { isEnterKey, toast } from "../../foundation";
import type { Environment } from "../assembly/variables";
import type { DeferredVariableSave } from "./deferredSave";
import { useVariableActions } from "./variableActions";

export interface VariableEditorProps {
  name: string;
  variable: Environment | undefined;
  deferred: boolean;
  onDeferredSave?: (save: DeferredVariableSave) => void;
  /** Closes the popup; with refocus the outer input takes the focus back. */
  onClose: (refocus: boolean) => void;
  /** The focus left the value input; the popup decides whether it went outside. */
  onBlurOutside: (to: EventTarget | null) => void;
  /** The value input, for the outer input's Tab. */
  inputRef: RefObject<HTMLInputElement | null>;
}

const errorMessage = (error: unknown) => (error instanceof Error ? error.message : String(error));

export function VariableEditor({
  name,
  variable,
  deferred,
  onDeferredSave,
  onClose,
  onBlurOutside,
  inputRef,
}: VariableEditorProps) {
  const actions = useVariableActions();
  const stored = variable?.value ?? "";
  const [draft, setDraft] = useState(stored);
  const missing = variable === undefined;
  const blank = !missing && stored.trim() === "";

  // Follows changes of the value made elsewhere.
  useEffect(() => {
    setDraft(stored);
  }, [stored]);

  const canSave = (missing || draft !== stored) && (deferred || !actions.busy);

  async function save() {
    if (!canSave) return;
    if (deferred) {
      onDeferredSave?.(
        variable ? { kind: "update", envId: variable.id, name, value: draft } : { kind: "create", name, value: draft },
      );
      onClose(true);
      return;
    }
    if (variable) {
      try {
        await actions.updateVariable(variable.id, variable.name, draft);
        toast.success("Variable saved");
      } catch (error) {
        toast.error(errorMessage(error));
      }
      onClose(false);
      return;
    }
    if (!actions.workspaceActive) {
      toast.error("No workspace selected");
      return;
    }
    try {
      await actions.createVariable(name, draft);
      toast.success(`Variable "${name}" added`);
      onClose(false);
    } catch (error) {
      toast.error(errorMessage(error));
    }
  }

  return (
    <div className="flex flex-col gap-2 p-2.5" data-env-editor="">
      <input
        ref={inputRef}
        value={draft}
        aria-label={`Value of {{${name}}}`}
        placeholder={missing ? "Enter value to create variable" : "Enter value"}
        className={
          "h-8 w-full rounded-md bg-pm-input px-2 font-mono text-xs text-pm-text outline-none focus:border-pm-orange " +
          (missing ? "border border-dashed border-[#f87171]" : "border border-pm-border")
        }
        onChange={(e) => setDraft(e.target.value)}
        onKeyDown={(e) => {
          e.stopPropagation();
          if (isEnterKey(e)) {
            e.preventDefault();
            void save();
          } else if (e.key === "Escape") {
            e.preventDefault();
            setDraft(stored);
            onClose(true);
          }
        }}
        onBlur={(e) => onBlurOutside(e.relatedTarget)}
      />
      <div className="flex items-center gap-2">
        <span className="rounded bg-pm-orange/15 px-1 text-[10px] font-bold text-pm-orange">E</span>
        <span className="text-pm-muted">Environment</span>
        <span className={"min-w-0 truncate font-mono " + (missing || blank ? "text-[#f87171]" : "text-pm-text")}>
          {"{{" + name + "}}"}
          {missing ? " (not defined)" : blank ? " (empty)" : ""}
        </span>
        <button
          type="button"
          className="ml-auto inline-flex h-7 items-center gap-1 rounded-md bg-pm-orange px-2 font-semibold text-white disabled:opacity-40"
          disabled={!canSave}
          onMouseDown={(e) => e.preventDefault()}
          onClick={() => void save()}
        >
          <Save size={13} aria-hidden />
          {missing ? "Add" : "Save"}
        </button>
      </div>
    </div>
  );
}
