// The single-line input of every URL, row and credential text: {{name}} references drawn by the
// state of their variable on an overlay behind the transparent text, "{{" closed as it is typed,
// suggestions of the project's variables, an editor over a reference, and an undo history that
// can outlive the input.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type Ref } from "react";
import { isEnterKey, isRedoShortcut, isSendShortcut, isUndoShortcut } from "../../foundation";
import type { Environment } from "../send/variables";
import type { DeferredVariableSave } from "./deferredSave";
import { applyTypedChange, caretIndexAtX, insertVariableReference, partialReferenceBefore, suggestionsFor } from "./editing";
import { useAllContextEnvironments, useContextEnvironments } from "./environmentContext";
import { currentEntry, freshHistory, InputHistory, recordEdit, redoStep, undoStep, type UndoHistory } from "./inputHistory";
import { findVariable, referenceAtCaret, referenceAtCharacter, referenceClass, segmentText, variableState, variableTitle, type VariableReference } from "./references";
import { SuggestionList } from "./SuggestionList";
import { useVariableActions } from "./variableActions";
import { VariableEditor } from "./VariableEditor";
import { VariablePopup } from "./VariablePopup";

export interface VariableInputProps {
  value: string;
  onChange: (value: string) => void;
  onEnter?: () => void;
  /** Called only when the focus goes somewhere outside the input and its popup. */
  onBlur?: () => void;
  placeholder?: string;
  className?: string;
  inputClassName?: string;
  highlight?: boolean;
  readOnly?: boolean;
  type?: string;
  id?: string;
  "aria-label"?: string;
  inputRef?: Ref<HTMLInputElement>;
  deferBackendSync?: boolean;
  onDeferredEnvSave?: (save: DeferredVariableSave) => void;
  environmentOverrides?: Environment[];
  openPopoverOnFocus?: boolean;
  openVariableOnHover?: boolean;
  historyKey?: string;
}

type Popup = { kind: "suggest" } | { kind: "editor"; ref: VariableReference } | null;

const OPEN_DELAY_MS = 200;
const CLOSE_DELAY_MS = 220;
const HOVER_CLOSE_DELAY_MS = 320;

const OVERLAY_PROPERTIES = [
  "paddingTop",
  "paddingRight",
  "paddingBottom",
  "paddingLeft",
  "borderTopWidth",
  "borderRightWidth",
  "borderBottomWidth",
  "borderLeftWidth",
  "fontFamily",
  "fontSize",
  "fontWeight",
  "fontStyle",
  "fontStretch",
  "letterSpacing",
  "wordSpacing",
  "lineHeight",
  "textIndent",
  "textTransform",
] as const;

let measureContext: CanvasRenderingContext2D | null | undefined;
function textMeasurer(input: HTMLInputElement): ((prefix: string) => number) | null {
  if (measureContext === undefined) {
    try {
      measureContext = document.createElement("canvas").getContext("2d");
    } catch {
      measureContext = null;
    }
  }
  const context = measureContext;
  if (!context) return null;
  const style = getComputedStyle(input);
  context.font = `${style.fontStyle} ${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
  const spacing = parseFloat(style.letterSpacing) || 0;
  return (prefix) => context.measureText(prefix).width + spacing * prefix.length;
}

function assignRef<T>(ref: Ref<T> | undefined, value: T) {
  if (typeof ref === "function") ref(value);
  else if (ref) (ref as { current: T }).current = value;
}

export function VariableInput({
  value,
  onChange,
  onEnter,
  onBlur,
  placeholder = "",
  className,
  inputClassName,
  highlight = true,
  readOnly = false,
  type = "text",
  id,
  "aria-label": ariaLabel,
  inputRef: outerInputRef,
  deferBackendSync = false,
  onDeferredEnvSave,
  environmentOverrides,
  openPopoverOnFocus = true,
  openVariableOnHover = true,
  historyKey,
}: VariableInputProps) {
  const contextAll = useAllContextEnvironments();
  const enabled = useContextEnvironments();
  const actions = useVariableActions();
  const variables = environmentOverrides ?? contextAll;
  const hoverMode = openVariableOnHover;
  const closeDelay = hoverMode ? HOVER_CLOSE_DELAY_MS : CLOSE_DELAY_MS;

  const inputRef = useRef<HTMLInputElement | null>(null);
  const contentRef = useRef<HTMLDivElement | null>(null);
  const overlayRef = useRef<HTMLDivElement | null>(null);
  const popupRef = useRef<HTMLDivElement | null>(null);
  const addValueRef = useRef<HTMLInputElement | null>(null);
  const [anchor, setAnchor] = useState<HTMLInputElement | null>(null);
  const attachInput = useCallback(
    (el: HTMLInputElement | null) => {
      inputRef.current = el;
      setAnchor(el);
      assignRef(outerInputRef, el);
    },
    [outerInputRef],
  );

  const [popup, setPopup] = useState<Popup>(null);
  const [caret, setCaret] = useState(value.length);
  const [highlighted, setHighlighted] = useState(0);

  const historyRef = useRef<UndoHistory>(freshHistory(value));
  const lastProduced = useRef(value);
  const pendingCaret = useRef<number | null>(null);
  const ownCaret = useRef<{ value: string; start: number; end: number } | null>(null);
  const lastSelectValue = useRef(value);
  const hovered = useRef<VariableReference | null>(null);
  const openTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const closeTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

  const suggestions = useMemo(() => suggestionsFor(value, caret, enabled, actions.workspaceActive), [value, caret, enabled, actions.workspaceActive]);
  const listShows = popup?.kind === "suggest" && suggestions.active && (suggestions.items.length > 0 || suggestions.addName !== null);
  const editorShows = popup?.kind === "editor";

  // ---- timers ----
  const clearOpen = () => {
    if (openTimer.current) clearTimeout(openTimer.current);
    openTimer.current = null;
  };
  const clearClose = () => {
    if (closeTimer.current) clearTimeout(closeTimer.current);
    closeTimer.current = null;
  };
  const close = useCallback(() => {
    clearOpen();
    clearClose();
    hovered.current = null;
    setPopup(null);
  }, []);
  const scheduleClose = () => {
    clearClose();
    closeTimer.current = setTimeout(() => {
      closeTimer.current = null;
      hovered.current = null;
      setPopup(null);
    }, closeDelay);
  };
  const scheduleOpen = (open: () => void) => {
    clearOpen();
    clearClose();
    openTimer.current = setTimeout(() => {
      openTimer.current = null;
      open();
    }, OPEN_DELAY_MS);
  };
  useEffect(() => () => {
    clearOpen();
    clearClose();
  }, []);

  const openSuggestions = () => {
    clearClose();
    setHighlighted(0);
    setPopup({ kind: "suggest" });
  };
  const openEditor = (ref: VariableReference) => {
    clearClose();
    setPopup((current) => (current?.kind === "editor" && current.ref.start === ref.start && current.ref.name === ref.name ? current : { kind: "editor", ref }));
  };

  // ---- history ----
  const storeHistory = () => {
    if (historyKey) InputHistory.storeHistory(historyKey, historyRef.current);
  };
  const record = (text: string, cursor: number, merge: boolean) => {
    historyRef.current = recordEdit(historyRef.current, text, cursor, merge, Date.now());
    storeHistory();
  };
  useEffect(() => {
    historyRef.current = historyKey ? InputHistory.historyFor(historyKey, value) : freshHistory(value);
    lastProduced.current = value;
    return () => {
      if (historyKey) InputHistory.storeHistory(historyKey, historyRef.current);
    };
    // Loaded again only when the key changes; the value of that moment is what it aligns with.
  }, [historyKey]);
  useEffect(() => {
    if (value === lastProduced.current) return;
    lastProduced.current = value;
    if (currentEntry(historyRef.current)?.value === value) return;
    if (historyKey) record(value, value.length, false);
    else historyRef.current = freshHistory(value);
  }, [value, historyKey]);

  const produce = (text: string) => {
    lastProduced.current = text;
    onChange(text);
  };

  const travel = (step: UndoHistory | null) => {
    if (!step) return;
    historyRef.current = step;
    storeHistory();
    const entry = currentEntry(step)!;
    produce(entry.value);
    close();
    requestAnimationFrame(() => {
      const input = inputRef.current;
      if (!input) return;
      ignoreOwnCaretEvents(entry.value, entry.cursor);
      input.focus();
      input.setSelectionRange(entry.cursor, entry.cursor);
      setCaret(entry.cursor);
      syncScroll();
    });
  };

  // ---- overlay ----
  const highlighting = highlight && type === "text";
  const syncScroll = useCallback(() => {
    const input = inputRef.current;
    if (contentRef.current && input) contentRef.current.style.transform = `translateX(${-input.scrollLeft}px)`;
  }, []);
  useLayoutEffect(() => {
    const input = inputRef.current;
    if (pendingCaret.current !== null && input) {
      const at = pendingCaret.current;
      pendingCaret.current = null;
      input.setSelectionRange(at, at);
    }
    syncScroll();
  });
  useLayoutEffect(() => {
    const input = inputRef.current;
    const overlay = overlayRef.current;
    if (!highlighting || !input || !overlay) return;
    const copy = () => {
      const style = getComputedStyle(input);
      for (const property of OVERLAY_PROPERTIES) overlay.style[property] = style[property];
      syncScroll();
    };
    copy();
    if (typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(copy);
    observer.observe(input);
    return () => observer.disconnect();
  }, [highlighting, syncScroll, className, inputClassName]);

  // ---- caret and pointer ----
  const insideInputOrPopup = (target: EventTarget | null) =>
    target instanceof Node && (inputRef.current?.contains(target) || popupRef.current?.contains(target) || false);

  const followCaret = (text: string, at: number) => {
    const ref = referenceAtCaret(text, at);
    if (!hoverMode && openPopoverOnFocus) {
      if (ref) openEditor(ref);
      else close();
    } else if (!ref) close();
  };

  /**
   * The focus and caret move that follow are ours: the selection and focus events they cause,
   * whenever they arrive, are not the user's. The first other selection ends this.
   */
  const ignoreOwnCaretEvents = (value: string, start: number, end = start) => {
    ownCaret.current = { value, start, end };
  };
  const isOwnCaret = (input: HTMLInputElement) => {
    const own = ownCaret.current;
    if (own && own.value === input.value && own.start === input.selectionStart && own.end === input.selectionEnd) return true;
    ownCaret.current = null;
    return false;
  };

  const insert = (name: string) => {
    const input = inputRef.current;
    const start = input?.selectionStart ?? caret;
    const end = input?.selectionEnd ?? caret;
    const result = insertVariableReference(value, name, start, end);
    if (!result) return;
    record(result.text, result.caret, false);
    pendingCaret.current = result.caret;
    setCaret(result.caret);
    produce(result.text);
    close();
    ignoreOwnCaretEvents(result.text, result.caret);
    input?.focus();
  };

  const handleChange = (event: React.ChangeEvent<HTMLInputElement>) => {
    const typed = event.target.value;
    const at = event.target.selectionStart ?? typed.length;
    const change = applyTypedChange(value, typed, at);
    const merge = !change.adjusted && Math.abs(change.text.length - value.length) <= 1;
    // A "}" dropped after a reference leaves the text as it was: nothing to undo.
    if (change.text !== value) record(change.text, change.caret, merge);
    if (change.adjusted) pendingCaret.current = change.caret;
    setCaret(change.caret);
    produce(change.text);
    if (change.popup === "suggest") openSuggestions();
    else if (change.popup === "follow-caret") followCaret(change.text, change.caret);
  };

  const handleSelect = (event: React.SyntheticEvent<HTMLInputElement>) => {
    const input = event.currentTarget;
    syncScroll();
    if (isOwnCaret(input)) return;
    const at = input.selectionStart ?? 0;
    setCaret(at);
    if (input.value !== lastSelectValue.current) {
      // The selection event of a change: the change already decided about the popup.
      lastSelectValue.current = input.value;
      return;
    }
    if (readOnly || hoverMode) return;
    if (partialReferenceBefore(input.value, at) && popup?.kind === "suggest") return;
    const ref = referenceAtCaret(input.value, at);
    if (ref) openEditor(ref);
    else if (popup?.kind === "editor") close();
  };

  const handleFocus = () => {
    if (readOnly || hoverMode || !openPopoverOnFocus) return;
    setTimeout(() => {
      const input = inputRef.current;
      if (!input || document.activeElement !== input || isOwnCaret(input)) return;
      const at = input.selectionStart ?? 0;
      const ref = referenceAtCaret(input.value, at);
      if (ref) openEditor(ref);
      else if (partialReferenceBefore(input.value, at)) openSuggestions();
    }, 0);
  };

  const handleBlur = (event: React.FocusEvent<HTMLInputElement>) => {
    if (insideInputOrPopup(event.relatedTarget)) return;
    onBlur?.();
    if (popup) scheduleClose();
  };

  const handleClick = (event: React.MouseEvent<HTMLInputElement>) => {
    syncScroll();
    if (readOnly) return;
    clearOpen();
    clearClose();
    if (event.detail >= 2) {
      close();
      return;
    }
    const input = event.currentTarget;
    const at = input.selectionStart ?? 0;
    const ref = referenceAtCaret(input.value, at);
    if (ref) scheduleOpen(() => openEditor(ref));
    else if (partialReferenceBefore(input.value, at)) openSuggestions();
  };

  const handleMouseMove = (event: React.MouseEvent<HTMLInputElement>) => {
    if (!hoverMode || readOnly || suggestions.active) return;
    const input = event.currentTarget;
    const measure = textMeasurer(input);
    let index: number;
    if (measure) {
      const rect = input.getBoundingClientRect();
      const style = getComputedStyle(input);
      const distance = event.clientX - rect.left - (parseFloat(style.borderLeftWidth) || 0) - (parseFloat(style.paddingLeft) || 0) + input.scrollLeft;
      index = caretIndexAtX(input.value, distance, measure);
    } else index = input.selectionStart ?? 0;
    const ref = referenceAtCharacter(input.value, index);
    if (!ref) {
      hovered.current = null;
      clearOpen();
      if (popup?.kind === "editor") close();
      return;
    }
    if (hovered.current && hovered.current.start === ref.start && hovered.current.end === ref.end) return;
    hovered.current = ref;
    scheduleOpen(() => {
      if (hovered.current === ref) openEditor(ref);
    });
  };

  const handleMouseLeave = (event: React.MouseEvent<HTMLInputElement>) => {
    hovered.current = null;
    clearOpen();
    if (!hoverMode || insideInputOrPopup(event.relatedTarget)) return;
    if (popup) scheduleClose();
  };

  const handleKeyDown = (event: React.KeyboardEvent<HTMLInputElement>) => {
    if (isUndoShortcut(event)) {
      event.preventDefault();
      travel(undoStep(historyRef.current));
      return;
    }
    if (isRedoShortcut(event)) {
      event.preventDefault();
      travel(redoStep(historyRef.current));
      return;
    }
    if (listShows) {
      if (isSendShortcut(event)) return;
      const count = suggestions.items.length;
      if (event.key === "ArrowDown" || event.key === "ArrowUp") {
        event.preventDefault();
        if (count > 0) setHighlighted((h) => (event.key === "ArrowDown" ? (h + 1) % count : (h - 1 + count) % count));
        return;
      }
      if (isEnterKey(event) || event.key === "Tab") {
        event.preventDefault();
        const item = suggestions.items[Math.min(highlighted, count - 1)];
        if (item) insert(item.name);
        else addValueRef.current?.focus();
        return;
      }
      if (event.key === "Escape") {
        event.preventDefault();
        close();
        return;
      }
    }
    if (isEnterKey(event)) onEnter?.();
    syncScroll();
  };

  const refocus = () => {
    close();
    requestAnimationFrame(() => {
      const input = inputRef.current;
      if (!input) return;
      ignoreOwnCaretEvents(input.value, input.selectionStart ?? 0, input.selectionEnd ?? 0);
      input.focus();
    });
  };
  // The focus left the popup's own inputs: gone outside means the input as a whole was left.
  const blurOutside = (to: EventTarget | null) => {
    if (insideInputOrPopup(to)) return;
    onBlur?.();
    scheduleClose();
  };

  const editorRef = popup?.kind === "editor" ? popup.ref : null;

  return (
    <div className={"relative " + (className ?? "")} data-variable-input="">
      {highlighting && (
        <div ref={overlayRef} aria-hidden className="pm-env-highlight-layer pointer-events-none absolute inset-0 overflow-hidden whitespace-pre" style={{ borderStyle: "solid", borderColor: "transparent" }}>
          <div ref={contentRef} className="pm-env-highlight-content">
            {value === "" ? (
              <span className="pm-env-ref-placeholder">{placeholder}</span>
            ) : (
              segmentText(value).map((segment) =>
                segment.kind === "text" ? (
                  <span key={segment.start} className="pm-env-ref-plain">
                    {segment.text}
                  </span>
                ) : (
                  <span
                    key={segment.start}
                    className={referenceClass[variableState(segment.name, variables)]}
                    data-env-name={segment.name}
                    data-env-start={segment.start}
                    data-env-end={segment.end}
                    title={variableTitle(segment.name, variables, hoverMode)}
                  >
                    {segment.text}
                  </span>
                ),
              )
            )}
          </div>
        </div>
      )}
      <input
        ref={attachInput}
        id={id}
        type={type}
        value={value}
        readOnly={readOnly}
        aria-label={ariaLabel}
        placeholder={highlighting ? undefined : placeholder}
        spellCheck={false}
        autoComplete="off"
        className={"relative w-full " + (inputClassName ?? "") + (highlighting ? " pm-env-input-mirror" : "")}
        onChange={handleChange}
        onSelect={handleSelect}
        onFocus={handleFocus}
        onBlur={handleBlur}
        onClick={handleClick}
        onMouseMove={handleMouseMove}
        onMouseLeave={handleMouseLeave}
        onKeyDown={handleKeyDown}
        onKeyUp={syncScroll}
        onScroll={syncScroll}
      />
      <VariablePopup
        anchor={anchor}
        shown={listShows || editorShows}
        popupRef={popupRef}
        onPointerEnter={clearClose}
        onPointerLeave={(to) => {
          if (!insideInputOrPopup(to)) scheduleClose();
        }}
      >
        {editorRef ? (
          <VariableEditor
            key={`${editorRef.start}:${editorRef.name}`}
            name={editorRef.name}
            variable={findVariable(editorRef.name, variables)}
            deferred={deferBackendSync}
            onDeferredSave={onDeferredEnvSave}
            onClose={(back) => (back ? refocus() : close())}
            onBlurOutside={blurOutside}
          />
        ) : (
          <SuggestionList
            items={suggestions.items}
            highlight={highlighted}
            onHighlight={setHighlighted}
            onPick={insert}
            addName={suggestions.addName}
            addValueRef={addValueRef}
            deferred={deferBackendSync}
            onDeferredSave={onDeferredEnvSave}
            onCancel={refocus}
            onBlurOutside={blurOutside}
          />
        )}
      </VariablePopup>
    </div>
  );
}
