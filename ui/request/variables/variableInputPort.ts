// The variable-aware input's state, the props it is given and the small port through which its
// controller reaches the element, so the logic runs without a page.
import type { KeyInput } from "../../foundation";
import type { Suggestions } from "./editing";
import type { VariableReference } from "./references";

export type Popup = { kind: "suggest" } | { kind: "editor"; ref: VariableReference } | null;

export interface VariableInputState {
  popup: Popup;
  /** Where the suggestions are read from. */
  caret: number;
  highlighted: number;
}

/** The input's text and selection as the element holds them. */
export interface InputSnapshot {
  value: string;
  start: number | null;
  end: number | null;
}

export interface InputPort {
  /** The element's text and selection; null while it is not mounted. */
  read: () => InputSnapshot | null;
  isFocused: () => boolean;
  focus: () => void;
  placeCaret: (at: number) => void;
  syncScroll: () => void;
  /** The value input of the suggestions' add row. */
  focusAddValue: () => void;
  /** The value input of a reference's editor. */
  focusEditorValue: () => void;
  afterFrame: (run: () => void) => void;
  startTimer: (run: () => void, ms: number) => unknown;
  stopTimer: (timer: unknown) => void;
  now: () => number;
}

/** The props of the moment: the binding hands them over at every render. */
export interface VariableInputConfig {
  value: string;
  suggestions: Suggestions;
  readOnly: boolean;
  hoverMode: boolean;
  openPopoverOnFocus: boolean;
  historyKey: string | undefined;
  onChange: (value: string) => void;
  onEnter?: () => void;
  onBlur?: () => void;
}

export interface KeyPress extends KeyInput {
  preventDefault: () => void;
}
