// What the variable-aware input does with each event, apart from React: which popup shows (the
// suggestions or the editor of one reference, kept by the popup control), the highlighted
// suggestion, the caret the suggestions follow, and the undo history. The element itself is
// reached through a small port, so the logic runs without a page.
import { createStore } from "zustand/vanilla";
import { isEnterKey, isRedoShortcut, isSendShortcut, isUndoShortcut } from "../../foundation";
import { applyTypedChange, insertVariableReference, partialReferenceBefore } from "./editing";
import {
  currentEntry,
  freshHistory,
  InputHistory,
  recordEdit,
  redoStep,
  undoStep,
  type UndoHistory,
} from "./inputHistory";
import { referenceAtCaret, referenceAtCharacter } from "./references";
import { createVariablePopupControl } from "./variablePopupControl";
import type { InputPort, InputSnapshot, KeyPress, VariableInputConfig, VariableInputState } from "./variableInputPort";

export { CLOSE_DELAY_MS, HOVER_CLOSE_DELAY_MS, OPEN_DELAY_MS } from "./variablePopupControl";
export type {
  InputPort,
  InputSnapshot,
  KeyPress,
  Popup,
  VariableInputConfig,
  VariableInputState,
} from "./variableInputPort";

export function createVariableInputController(port: InputPort, initial: VariableInputConfig) {
  let config = initial;
  const store = createStore<VariableInputState>()(() => ({ popup: null, caret: initial.value.length, highlighted: 0 }));
  const state = () => store.getState();

  let history: UndoHistory = freshHistory(initial.value);
  let lastProduced = initial.value;
  let pendingCaret: number | null = null;
  // A caret move of ours: the selection and focus events it causes are not the user's.
  let ownCaret: { value: string; start: number; end: number } | null = null;
  let lastSelectValue = initial.value;

  const set = (patch: Partial<VariableInputState>) => store.setState(patch);

  const popup = createVariablePopupControl(port, store, () => config);
  const { clearOpen, clearClose, close, scheduleClose, scheduleOpen, openSuggestions, openEditor, openLater } = popup;

  const storeHistory = () => {
    if (config.historyKey) InputHistory.storeHistory(config.historyKey, history);
  };
  const record = (text: string, cursor: number, merge: boolean) => {
    history = recordEdit(history, text, cursor, merge, port.now());
    storeHistory();
  };
  const produce = (text: string) => {
    lastProduced = text;
    config.onChange(text);
  };

  const ignoreOwnCaretEvents = (value: string, start: number, end = start) => {
    ownCaret = { value, start, end };
  };
  const isOwnCaret = (input: InputSnapshot) => {
    const own = ownCaret;
    if (own && own.value === input.value && own.start === input.start && own.end === input.end) return true;
    ownCaret = null;
    return false;
  };

  const travel = (step: UndoHistory | null) => {
    if (!step) return;
    history = step;
    storeHistory();
    const entry = currentEntry(step)!;
    produce(entry.value);
    close();
    port.afterFrame(() => {
      if (!port.read()) return;
      ignoreOwnCaretEvents(entry.value, entry.cursor);
      port.focus();
      port.placeCaret(entry.cursor);
      set({ caret: entry.cursor });
      port.syncScroll();
    });
  };

  const followCaret = (text: string, at: number) => {
    const ref = referenceAtCaret(text, at);
    if (!config.hoverMode && config.openPopoverOnFocus) {
      if (ref) openEditor(ref);
      else close();
    } else if (!ref) close();
  };

  const listShows = () => {
    const { suggestions } = config;
    return (
      state().popup?.kind === "suggest" &&
      suggestions.active &&
      (suggestions.items.length > 0 || suggestions.addName !== null)
    );
  };

  function insert(name: string): void {
    const input = port.read();
    const start = input?.start ?? state().caret;
    const end = input?.end ?? state().caret;
    const result = insertVariableReference(config.value, name, start, end);
    if (!result) return;
    record(result.text, result.caret, false);
    pendingCaret = result.caret;
    set({ caret: result.caret });
    produce(result.text);
    close();
    ignoreOwnCaretEvents(result.text, result.caret);
    if (input) port.focus();
  }

  function change(typed: string, at: number): void {
    const { value } = config;
    const result = applyTypedChange(value, typed, at);
    const merge = !result.adjusted && Math.abs(result.text.length - value.length) <= 1;
    // A "}" dropped after a reference leaves the text as it was: nothing to undo.
    if (result.text !== value) record(result.text, result.caret, merge);
    if (result.adjusted) pendingCaret = result.caret;
    set({ caret: result.caret });
    produce(result.text);
    if (result.popup === "suggest") openSuggestions();
    else if (result.popup === "follow-caret") followCaret(result.text, result.caret);
  }

  function select(input: InputSnapshot): void {
    if (isOwnCaret(input)) return;
    const at = input.start ?? 0;
    set({ caret: at });
    if (input.value !== lastSelectValue) {
      // The selection event of a change: the change already decided about the popup.
      lastSelectValue = input.value;
      return;
    }
    if (config.readOnly || config.hoverMode) return;
    if (partialReferenceBefore(input.value, at) && state().popup?.kind === "suggest") return;
    const ref = referenceAtCaret(input.value, at);
    if (ref) openEditor(ref);
    else if (state().popup?.kind === "editor") close();
  }

  function focus(): void {
    if (config.readOnly || config.hoverMode || !config.openPopoverOnFocus) return;
    port.startTimer(() => {
      const input = port.read();
      if (!input || !port.isFocused() || isOwnCaret(input)) return;
      const at = input.start ?? 0;
      const ref = referenceAtCaret(input.value, at);
      if (ref) openEditor(ref);
      else if (partialReferenceBefore(input.value, at)) openSuggestions();
    }, 0);
  }

  /** The focus left the input; `inside` when it went into the input or its popup. */
  function blur(inside: boolean): void {
    if (inside) return;
    config.onBlur?.();
    if (state().popup) scheduleClose();
  }

  /**
   * A click, with the index of the character under the pointer: only a click on a reference's
   * own text opens its editor (a caret left at its edge, past the end of the text, does not).
   */
  function click(input: InputSnapshot, clicks: number, pointed: number): void {
    if (config.readOnly) return;
    clearOpen();
    clearClose();
    if (clicks >= 2) {
      close();
      return;
    }
    const at = input.start ?? 0;
    const ref = referenceAtCharacter(input.value, pointed);
    if (ref) scheduleOpen(() => openLater(ref));
    else if (partialReferenceBefore(input.value, at)) openSuggestions();
  }

  function keyDown(event: KeyPress): void {
    if (isUndoShortcut(event)) {
      event.preventDefault();
      travel(undoStep(history));
      return;
    }
    if (isRedoShortcut(event)) {
      event.preventDefault();
      travel(redoStep(history));
      return;
    }
    if (listShows()) {
      if (isSendShortcut(event)) return;
      const { items } = config.suggestions;
      const count = items.length;
      if (event.key === "ArrowDown" || event.key === "ArrowUp") {
        event.preventDefault();
        const h = state().highlighted;
        if (count > 0) set({ highlighted: event.key === "ArrowDown" ? (h + 1) % count : (h - 1 + count) % count });
        return;
      }
      if (isEnterKey(event) || event.key === "Tab") {
        event.preventDefault();
        const item = items[Math.min(state().highlighted, count - 1)];
        if (item) insert(item.name);
        else port.focusAddValue();
        return;
      }
      if (event.key === "Escape") {
        event.preventDefault();
        close();
        return;
      }
    }
    if (state().popup?.kind === "editor") {
      if (event.key === "Tab" && !event.shiftKey) {
        event.preventDefault();
        port.focusEditorValue();
        return;
      }
      if (event.key === "Escape") {
        event.preventDefault();
        close();
        return;
      }
    }
    if (isEnterKey(event)) config.onEnter?.();
    port.syncScroll();
  }

  /** Back to the input from the popup, the popup closed. */
  function refocus(): void {
    close();
    port.afterFrame(() => {
      const input = port.read();
      if (!input) return;
      ignoreOwnCaretEvents(input.value, input.start ?? 0, input.end ?? 0);
      port.focus();
    });
  }

  /** The focus left the popup's own inputs: gone outside means the input as a whole was left. */
  function focusLeftPopup(inside: boolean): void {
    if (inside) return;
    config.onBlur?.();
    scheduleClose();
  }

  /** The history of a (new) key, aligned with the value of this moment; the returned call stores it. */
  function loadHistory(): () => void {
    const key = config.historyKey;
    history = key ? InputHistory.historyFor(key, config.value) : freshHistory(config.value);
    lastProduced = config.value;
    return () => {
      if (key) InputHistory.storeHistory(key, history);
    };
  }

  /** The value came in: one from outside the input is an undo step under a key. */
  function valueChanged(): void {
    const { value } = config;
    if (value === lastProduced) return;
    lastProduced = value;
    if (currentEntry(history)?.value === value) return;
    if (config.historyKey) record(value, value.length, false);
    else history = freshHistory(value);
  }

  return {
    getState: store.getState,
    subscribe: store.subscribe,
    configure: (next: VariableInputConfig) => {
      config = next;
    },
    listShows,
    /** The caret a change or an insert moved, once, for the element to take. */
    takePendingCaret: () => {
      const at = pendingCaret;
      pendingCaret = null;
      return at;
    },
    followsHover: popup.followsHover,
    setHighlighted: (highlighted: number) => set({ highlighted }),
    change,
    select,
    focus,
    blur,
    click,
    hover: popup.hover,
    pointerLeft: popup.pointerLeft,
    keyDown,
    insert,
    close,
    refocus,
    focusLeftPopup,
    /** The pointer came onto the popup: a pending close is off. */
    keepOpen: clearClose,
    pointerLeftPopup: (inside: boolean) => {
      if (!inside) scheduleClose();
    },
    loadHistory,
    valueChanged,
    dispose: () => {
      clearOpen();
      clearClose();
    },
  };
}

export type VariableInputController = ReturnType<typeof createVariableInputController>;
