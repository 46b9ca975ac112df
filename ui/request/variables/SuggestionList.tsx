// The list of enabled variables offered while a reference is typed, with the row that adds a
// missing one.
import { useEffect, useRef, useState, type RefObject } from "react";
import { isEnterKey, toast } from "../../foundation";
import type { Environment } from "../assembly/variables";
import type { DeferredVariableSave } from "./deferredSave";
import { useVariableActions } from "./variableActions";

export interface SuggestionListProps {
  items: Environment[];
  highlight: number;
  onHighlight: (index: number) => void;
  onPick: (name: string) => void;
  addName: string | null;
  addValueRef: RefObject<HTMLInputElement | null>;
  deferred: boolean;
  onDeferredSave?: (save: DeferredVariableSave) => void;
  /** Closes the popup and gives the focus back to the outer input. */
  onCancel: () => void;
  onBlurOutside: (to: EventTarget | null) => void;
}

export function SuggestionList({
  items,
  highlight,
  onHighlight,
  onPick,
  addName,
  addValueRef,
  deferred,
  onDeferredSave,
  onCancel,
  onBlurOutside,
}: SuggestionListProps) {
  const actions = useVariableActions();
  const [addValue, setAddValue] = useState("");
  const rowRefs = useRef<(HTMLDivElement | null)[]>([]);

  useEffect(() => {
    rowRefs.current[highlight]?.scrollIntoView?.({ block: "nearest" });
  }, [highlight]);

  async function add() {
    if (addName === null) return;
    if (deferred) {
      onDeferredSave?.({ kind: "create", name: addName, value: addValue });
      onPick(addName);
      return;
    }
    try {
      await actions.createVariable(addName, addValue);
      toast.success(`Variable "${addName}" added`);
      setAddValue("");
      onPick(addName);
    } catch (error) {
      toast.error(error instanceof Error ? error.message : String(error));
    }
  }

  return (
    <div data-env-suggestions="">
      {items.length > 0 && (
        <>
          <div className="flex border-b border-pm-border px-2.5 py-1.5 text-[10px] font-semibold uppercase tracking-wide text-pm-muted">
            <span className="w-1/2">Variable</span>
            <span className="w-1/2">Value</span>
          </div>
          <div role="listbox" aria-label="Variables" className="overflow-y-auto py-1" style={{ maxHeight: 220 }}>
            {items.map((item, index) => {
              const blank = item.value.trim() === "";
              return (
                <div
                  key={`${item.id}-${item.name}`}
                  ref={(el) => {
                    rowRefs.current[index] = el;
                  }}
                  role="option"
                  aria-selected={index === highlight}
                  data-active={index === highlight || undefined}
                  className={
                    "flex cursor-pointer items-center gap-2 px-2.5 py-1.5 " +
                    (index === highlight ? "bg-pm-orange/15" : "")
                  }
                  onMouseEnter={() => onHighlight(index)}
                  onMouseDown={(e) => {
                    e.preventDefault();
                    onPick(item.name);
                  }}
                >
                  <span className="rounded bg-pm-orange/15 px-1 text-[10px] font-bold text-pm-orange">E</span>
                  <span className={"w-1/2 min-w-0 truncate font-mono " + (blank ? "text-[#f87171]" : "")}>
                    {item.name}
                  </span>
                  <span
                    className={
                      "w-1/2 min-w-0 truncate font-mono " + (blank ? "italic text-[#f87171]" : "text-pm-muted")
                    }
                  >
                    {blank ? "(empty)" : item.value}
                  </span>
                </div>
              );
            })}
          </div>
        </>
      )}
      {addName !== null && (
        <div className="flex flex-col gap-1.5 border-t border-pm-border p-2.5" data-env-add-row="">
          <div className="flex items-center gap-1.5">
            <span className="text-pm-muted">Add new variable</span>
            <span className="min-w-0 truncate font-mono font-semibold text-pm-orange">{addName}</span>
          </div>
          <div className="flex items-center gap-1.5">
            <input
              ref={addValueRef}
              value={addValue}
              aria-label={`Value for {{${addName}}}`}
              placeholder="(empty)"
              className="h-7 min-w-0 flex-1 rounded-md border border-pm-border bg-pm-input px-2 font-mono text-xs text-pm-text outline-none focus:border-pm-orange"
              onChange={(e) => setAddValue(e.target.value)}
              onKeyDown={(e) => {
                e.stopPropagation();
                if (isEnterKey(e)) {
                  e.preventDefault();
                  void add();
                } else if (e.key === "Escape") {
                  e.preventDefault();
                  setAddValue("");
                  onCancel();
                }
              }}
              onBlur={(e) => onBlurOutside(e.relatedTarget)}
            />
            <button
              type="button"
              className="inline-flex h-7 items-center rounded-md bg-pm-orange px-2 font-semibold text-white disabled:opacity-40"
              disabled={!deferred && actions.busy}
              onMouseDown={(e) => e.preventDefault()}
              onClick={() => void add()}
            >
              Save
            </button>
          </div>
        </div>
      )}
    </div>
  );
}
