// Which popup of the variable-aware input shows and when: the suggestions or the editor of one
// reference, opened after a short wait on a click or a hover and closed after a short wait when
// the pointer or the focus leaves, so a move across the gap to the popup does not close it.
import type { StoreApi } from "zustand/vanilla";
import { findReferences, referenceAtCharacter, type VariableReference } from "./references";
import type { InputPort, VariableInputConfig, VariableInputState } from "./variableInputPort";

export const OPEN_DELAY_MS = 200;
export const CLOSE_DELAY_MS = 220;
export const HOVER_CLOSE_DELAY_MS = 320;

const sameReference = (a: VariableReference, b: VariableReference) => a.start === b.start && a.end === b.end;
const stillIn = (text: string, ref: VariableReference) =>
  findReferences(text).some((other) => sameReference(other, ref) && other.name === ref.name);

export function createVariablePopupControl(
  port: InputPort,
  store: StoreApi<VariableInputState>,
  config: () => VariableInputConfig,
) {
  const state = () => store.getState();
  const set = (patch: Partial<VariableInputState>) => store.setState(patch);
  let hovered: VariableReference | null = null;
  let openTimer: unknown = null;
  let closeTimer: unknown = null;

  const clearOpen = () => {
    if (openTimer !== null) port.stopTimer(openTimer);
    openTimer = null;
  };
  const clearClose = () => {
    if (closeTimer !== null) port.stopTimer(closeTimer);
    closeTimer = null;
  };
  const close = () => {
    clearOpen();
    clearClose();
    hovered = null;
    if (state().popup !== null) set({ popup: null });
  };
  const scheduleClose = () => {
    clearClose();
    closeTimer = port.startTimer(
      () => {
        closeTimer = null;
        hovered = null;
        if (state().popup !== null) set({ popup: null });
      },
      config().hoverMode ? HOVER_CLOSE_DELAY_MS : CLOSE_DELAY_MS,
    );
  };
  const scheduleOpen = (open: () => void) => {
    clearOpen();
    clearClose();
    openTimer = port.startTimer(() => {
      openTimer = null;
      open();
    }, OPEN_DELAY_MS);
  };

  const openSuggestions = () => {
    clearClose();
    set({ highlighted: 0, popup: { kind: "suggest" } });
  };
  // The editor takes no focus: keys typed in the input stay there until the user clicks or tabs
  // into the editor.
  const openEditor = (ref: VariableReference) => {
    clearClose();
    const current = state().popup;
    if (current?.kind === "editor" && current.ref.start === ref.start && current.ref.name === ref.name) return;
    set({ popup: { kind: "editor", ref } });
  };

  /** The end of an open's wait: the text may have changed meanwhile. */
  const openLater = (ref: VariableReference) => {
    if (stillIn(config().value, ref)) openEditor(ref);
  };

  /** Whether the pointer's place is worth measuring: only hover mode opens on it. */
  const followsHover = () => config().hoverMode && !config().readOnly && !config().suggestions.active;

  /** The pointer is over the character at `index` of the text. */
  function hover(text: string, index: number): void {
    if (!followsHover()) return;
    const ref = referenceAtCharacter(text, index);
    if (!ref) {
      hovered = null;
      clearOpen();
      if (state().popup?.kind === "editor") close();
      return;
    }
    if (hovered && sameReference(hovered, ref)) return;
    hovered = ref;
    scheduleOpen(() => {
      if (hovered === ref) openLater(ref);
    });
  }

  function pointerLeft(inside: boolean): void {
    hovered = null;
    clearOpen();
    if (!config().hoverMode || inside) return;
    if (state().popup) scheduleClose();
  }

  return {
    clearOpen,
    clearClose,
    close,
    scheduleClose,
    scheduleOpen,
    openSuggestions,
    openEditor,
    openLater,
    followsHover,
    hover,
    pointerLeft,
  };
}
