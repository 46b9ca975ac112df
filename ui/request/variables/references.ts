// The {{name}} references of an input's text as the input shows them: the looser form (inner
// spaces allowed, the name is the trimmed inner text) used for highlighting, hovering and
// editing; the send uses the stricter form of substituteVariables.
import type { Environment } from "../assembly/variables";

export interface VariableReference {
  name: string;
  start: number;
  /** One past the closing braces. */
  end: number;
}

export type VariableState = "ok" | "empty" | "missing";

export type TextSegment =
  { kind: "text"; text: string; start: number; end: number } | ({ kind: "ref"; text: string } & VariableReference);

const completeReference = () => /\{\{([^}]+)\}\}/g;

export function findReferences(text: string): VariableReference[] {
  return Array.from(text.matchAll(completeReference()), (m) => ({
    name: m[1]!.trim(),
    start: m.index,
    end: m.index + m[0].length,
  }));
}

/** The text cut into plain stretches and complete references, in order. */
export function segmentText(text: string): TextSegment[] {
  const segments: TextSegment[] = [];
  let at = 0;
  for (const ref of findReferences(text)) {
    if (ref.start > at) segments.push({ kind: "text", text: text.slice(at, ref.start), start: at, end: ref.start });
    segments.push({ kind: "ref", text: text.slice(ref.start, ref.end), ...ref });
    at = ref.end;
  }
  if (at < text.length) segments.push({ kind: "text", text: text.slice(at), start: at, end: text.length });
  return segments;
}

/** The complete reference holding a caret position, its edges included. */
export function referenceAtCaret(text: string, caret: number): VariableReference | null {
  return findReferences(text).find((ref) => caret >= ref.start && caret <= ref.end) ?? null;
}

/** The complete reference holding the character at an index. */
export function referenceAtCharacter(text: string, index: number): VariableReference | null {
  return findReferences(text).find((ref) => index >= ref.start && index < ref.end) ?? null;
}

export function findVariable(name: string, variables: readonly Environment[]): Environment | undefined {
  return variables.find((v) => v.name === name);
}

export function variableState(name: string, variables: readonly Environment[]): VariableState {
  const variable = findVariable(name, variables);
  if (!variable) return "missing";
  return variable.value.trim() === "" ? "empty" : "ok";
}

export const referenceClass: Record<VariableState, string> = {
  ok: "pm-env-ref-ok",
  empty: "pm-env-ref-empty",
  missing: "pm-env-ref-missing",
};

export function variableTitle(name: string, variables: readonly Environment[], hoverMode: boolean): string | undefined {
  const word = hoverMode ? "hover" : "click";
  const quoted = `"${name}"`;
  switch (variableState(name, variables)) {
    case "missing":
      return `Variable ${quoted} is not defined — ${word} to add`;
    case "empty":
      return `Variable ${quoted} has no value — ${word} to set`;
    case "ok":
      return hoverMode ? `Variable ${quoted} — hover to view value` : undefined;
  }
}
