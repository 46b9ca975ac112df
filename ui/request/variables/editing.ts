// What the input does to its text as the user types: closing "{{", dropping stray "}" after a
// reference, telling when a reference is being typed, and putting a chosen variable in place.
import type { Environment } from "../assembly/variables";
import { referenceAtCaret } from "./references";

/** "{" or "{{" and the part of a name typed after it, at the end of the text before the caret. */
const partialReference = /\{\{?([^{}]*)$/;

export interface PartialReference {
  /** Where its first brace stands. */
  start: number;
  typed: string;
}

export function partialReferenceBefore(text: string, caret: number): PartialReference | null {
  const match = partialReference.exec(text.slice(0, caret));
  return match ? { start: match.index, typed: match[1]! } : null;
}

/** What the popup should do after a change: show suggestions, follow the caret, close, or stay. */
export type PopupAfterChange = "suggest" | "follow-caret" | "none";

export interface TypedChange {
  text: string;
  caret: number;
  /** The text or caret differs from what was typed. */
  adjusted: boolean;
  popup: PopupAfterChange;
}

/**
 * Automatic braces: "{{" just typed gets its "}}" (unless one follows already) and opens the
 * suggestions; "}" typed after a complete reference is dropped. Otherwise the text stands as
 * typed and the popup follows what the caret is in (see PopupAfterChange).
 */
export function applyTypedChange(previous: string, typed: string, caret: number): TypedChange {
  let text = typed;
  let justOpened = false;
  if (text.slice(0, caret).endsWith("{{") && !previous.slice(0, caret).endsWith("{{")) {
    justOpened = true;
    if (!text.slice(caret).startsWith("}}")) text = text.slice(0, caret) + "}}" + text.slice(caret);
  }
  let removedBeforeCaret = 0;
  let removed = false;
  text = text.replace(/(\{\{[^}]+\}\})(\}+)/g, (_m, ref: string, extra: string, offset: number) => {
    removed = true;
    const extraStart = offset + ref.length;
    removedBeforeCaret += Math.max(0, Math.min(caret, extraStart + extra.length) - extraStart);
    return ref;
  });
  const newCaret = Math.min(caret - removedBeforeCaret, text.length);
  if (justOpened) return { text, caret: newCaret, adjusted: true, popup: "suggest" };
  if (removed) return { text, caret: newCaret, adjusted: true, popup: "none" };
  if (partialReferenceBefore(text, caret)) return { text, caret, adjusted: false, popup: "suggest" };
  return { text, caret, adjusted: false, popup: "follow-caret" };
}

export interface Suggestions {
  /** The input is in suggestion mode. */
  active: boolean;
  typed: string;
  items: Environment[];
  /** The name the add row would create, when it is offered. */
  addName: string | null;
}

/** The enabled variables offered while a reference is being typed, and the add row. */
export function suggestionsFor(
  text: string,
  caret: number,
  enabled: readonly Environment[],
  workspaceActive: boolean,
): Suggestions {
  const partial = partialReferenceBefore(text, caret);
  if (!partial) return { active: false, typed: "", items: [], addName: null };
  const needle = partial.typed.toLowerCase();
  const items = enabled.filter((v) => v.name.toLowerCase().includes(needle));
  const name = partial.typed.trim();
  const addName = workspaceActive && name !== "" && !enabled.some((v) => v.name === name) ? name : null;
  return { active: true, typed: partial.typed, items, addName };
}

export interface Insertion {
  text: string;
  caret: number;
}

/** Puts "{{name}}" where the caret or selection says; null when there is nowhere to put it. */
export function insertVariableReference(
  text: string,
  name: string,
  selectionStart: number,
  selectionEnd: number,
): Insertion | null {
  const s = Math.min(selectionStart, selectionEnd);
  const e = Math.max(selectionStart, selectionEnd);
  const reference = "{{" + name + "}}";
  const replace = (from: number, to: number): Insertion => ({
    text: text.slice(0, from) + reference + text.slice(to),
    caret: from + reference.length,
  });

  const around = referenceAtCaret(text, s);
  if (around) return replace(around.start, around.end);

  const partial = partialReferenceBefore(text, e);
  if (partial) {
    const after = text.slice(e);
    const swallowed = after.startsWith("}}") ? 2 : after.startsWith("}") ? 1 : 0;
    return replace(partial.start, e + swallowed);
  }

  if (s !== e) {
    const last = text.lastIndexOf("{{");
    if (s === 0 && e === text.length && last >= 0) {
      const rest = /^[^}]*\}{0,2}/.exec(text.slice(last + 2))![0];
      return replace(last, last + 2 + rest.length);
    }
    return replace(s, e);
  }
  return null;
}

/**
 * The index of the character under a horizontal position, given the width of each prefix of
 * the text in the input's font: the first prefix wider than the distance ends at that character.
 */
export function caretIndexAtX(text: string, distance: number, prefixWidth: (prefix: string) => number): number {
  let low = 1;
  let high = text.length;
  let found = text.length;
  while (low <= high) {
    const mid = (low + high) >> 1;
    if (prefixWidth(text.slice(0, mid)) > distance) {
      found = mid - 1;
      high = mid - 1;
    } else low = mid + 1;
  }
  return found;
}
