// The single-line input of every URL, row and credential text: {{name}} references drawn by the
// state of their variable on an overlay behind the transparent text, "{{" closed as it is typed,
// suggestions of the project's variables, an editor over a reference, and an undo history that
// can outlive the input. What each event does is the input's controller; this binds it to the
// element and draws it.
import {
  useCallback,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  useSyncExternalStore,
  type Ref,
} from "react";
import type { Environment } from "../assembly/variables";
import type { DeferredVariableSave } from "./deferredSave";
import { caretIndexAtX, suggestionsFor } from "./editing";
import { useAllContextEnvironments, useContextEnvironments } from "./environmentContext";
import { findVariable, referenceClass, segmentText, variableState, variableTitle } from "./references";
import { SuggestionList } from "./SuggestionList";
import { useVariableActions } from "./variableActions";
import {
  createVariableInputController,
  type InputPort,
  type InputSnapshot,
  type VariableInputController,
} from "./variableInputController";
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

  const inputRef = useRef<HTMLInputElement | null>(null);
  const contentRef = useRef<HTMLDivElement | null>(null);
  const overlayRef = useRef<HTMLDivElement | null>(null);
  const popupRef = useRef<HTMLDivElement | null>(null);
  const addValueRef = useRef<HTMLInputElement | null>(null);
  const editorValueRef = useRef<HTMLInputElement | null>(null);
  const [anchor, setAnchor] = useState<HTMLInputElement | null>(null);
  const attachInput = useCallback(
    (el: HTMLInputElement | null) => {
      inputRef.current = el;
      setAnchor(el);
      assignRef(outerInputRef, el);
    },
    [outerInputRef],
  );

  const syncScroll = useCallback(() => {
    const input = inputRef.current;
    if (contentRef.current && input) contentRef.current.style.transform = `translateX(${-input.scrollLeft}px)`;
  }, []);

  const controllerRef = useRef<VariableInputController | null>(null);
  const config = { value, readOnly, hoverMode, openPopoverOnFocus, historyKey, onChange, onEnter, onBlur };
  controllerRef.current ??= createVariableInputController(
    elementPort(inputRef, addValueRef, editorValueRef, syncScroll),
    {
      ...config,
      suggestions: suggestionsFor(value, value.length, enabled, actions.workspaceActive),
    },
  );
  const controller = controllerRef.current;
  const { popup, caret, highlighted } = useSyncExternalStore(controller.subscribe, controller.getState);
  const suggestions = useMemo(
    () => suggestionsFor(value, caret, enabled, actions.workspaceActive),
    [value, caret, enabled, actions.workspaceActive],
  );
  controller.configure({ ...config, suggestions });
  const listShows = controller.listShows();
  const editorShows = popup?.kind === "editor";

  useEffect(() => () => controller.dispose(), [controller]);
  // Loaded again only when the key changes; the value of that moment is what it aligns with.
  useEffect(() => controller.loadHistory(), [historyKey, controller]);
  useEffect(() => controller.valueChanged(), [value, historyKey, controller]);

  // ---- overlay ----
  const highlighting = highlight && type === "text";
  useLayoutEffect(() => {
    const input = inputRef.current;
    const at = controller.takePendingCaret();
    if (at !== null && input) input.setSelectionRange(at, at);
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

  // ---- events ----
  const insideInputOrPopup = (target: EventTarget | null) =>
    target instanceof Node && (inputRef.current?.contains(target) || popupRef.current?.contains(target) || false);

  const handleChange = (event: React.ChangeEvent<HTMLInputElement>) => {
    const typed = event.target.value;
    controller.change(typed, event.target.selectionStart ?? typed.length);
  };
  const handleSelect = (event: React.SyntheticEvent<HTMLInputElement>) => {
    syncScroll();
    controller.select(snapshotOf(event.currentTarget));
  };
  const handleClick = (event: React.MouseEvent<HTMLInputElement>) => {
    syncScroll();
    const input = event.currentTarget;
    controller.click(snapshotOf(input), event.detail, characterUnderPointer(input, event.clientX));
  };
  const handleMouseMove = (event: React.MouseEvent<HTMLInputElement>) => {
    if (!controller.followsHover()) return;
    const input = event.currentTarget;
    controller.hover(input.value, characterUnderPointer(input, event.clientX));
  };

  const editorRef = popup?.kind === "editor" ? popup.ref : null;

  return (
    <div className={"relative " + (className ?? "")} data-variable-input="">
      {highlighting && (
        <div
          ref={overlayRef}
          aria-hidden
          className="pm-env-highlight-layer pointer-events-none absolute inset-0 overflow-hidden whitespace-pre"
          style={{ borderStyle: "solid", borderColor: "transparent" }}
        >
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
        onFocus={() => controller.focus()}
        onBlur={(event) => controller.blur(insideInputOrPopup(event.relatedTarget))}
        onClick={handleClick}
        onMouseMove={handleMouseMove}
        onMouseLeave={(event) => controller.pointerLeft(insideInputOrPopup(event.relatedTarget))}
        onKeyDown={(event) => controller.keyDown(event)}
        onKeyUp={syncScroll}
        onScroll={syncScroll}
      />
      <VariablePopup
        anchor={anchor}
        shown={listShows || editorShows}
        popupRef={popupRef}
        onPointerEnter={controller.keepOpen}
        onPointerLeave={(to) => controller.pointerLeftPopup(insideInputOrPopup(to))}
      >
        {editorRef ? (
          <VariableEditor
            key={`${editorRef.start}:${editorRef.name}`}
            name={editorRef.name}
            variable={findVariable(editorRef.name, variables)}
            deferred={deferBackendSync}
            onDeferredSave={onDeferredEnvSave}
            inputRef={editorValueRef}
            onClose={(back) => (back ? controller.refocus() : controller.close())}
            onBlurOutside={(to) => controller.focusLeftPopup(insideInputOrPopup(to))}
          />
        ) : (
          <SuggestionList
            items={suggestions.items}
            highlight={highlighted}
            onHighlight={controller.setHighlighted}
            onPick={controller.insert}
            addName={suggestions.addName}
            addValueRef={addValueRef}
            deferred={deferBackendSync}
            onDeferredSave={onDeferredEnvSave}
            onCancel={controller.refocus}
            onBlurOutside={(to) => controller.focusLeftPopup(insideInputOrPopup(to))}
          />
        )}
      </VariablePopup>
    </div>
  );
}

const snapshotOf = (input: HTMLInputElement): InputSnapshot => ({
  value: input.value,
  start: input.selectionStart,
  end: input.selectionEnd,
});

/** The index of the character under the pointer, measured with the input's own font. */
function characterUnderPointer(input: HTMLInputElement, clientX: number): number {
  const measure = textMeasurer(input);
  if (!measure) return input.selectionStart ?? 0;
  const rect = input.getBoundingClientRect();
  const style = getComputedStyle(input);
  const distance =
    clientX -
    rect.left -
    (parseFloat(style.borderLeftWidth) || 0) -
    (parseFloat(style.paddingLeft) || 0) +
    input.scrollLeft;
  return caretIndexAtX(input.value, distance, measure);
}

function elementPort(
  inputRef: { readonly current: HTMLInputElement | null },
  addValueRef: { readonly current: HTMLInputElement | null },
  editorValueRef: { readonly current: HTMLInputElement | null },
  syncScroll: () => void,
): InputPort {
  return {
    read: () => (inputRef.current ? snapshotOf(inputRef.current) : null),
    isFocused: () => inputRef.current !== null && document.activeElement === inputRef.current,
    focus: () => inputRef.current?.focus(),
    placeCaret: (at) => inputRef.current?.setSelectionRange(at, at),
    syncScroll,
    focusAddValue: () => addValueRef.current?.focus(),
    focusEditorValue: () => editorValueRef.current?.focus({ preventScroll: true }),
    afterFrame: (run) => void requestAnimationFrame(run),
    startTimer: (run, ms) => setTimeout(run, ms),
    stopTimer: (timer) => clearTimeout(timer as ReturnType<typeof setTimeout>),
    now: () => Date.now(),
  };
}
