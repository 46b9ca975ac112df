// Editor options of the response's body and raw views. A large body turns off what would
// work through every line on the page's thread (wrapping, folding, bracket pairs, links).
import type { CodeEditorOptions } from "../../code-editor";
import { LARGE_BODY_CHARS } from "../format/useFormattedBody";

const readOnly: CodeEditorOptions = { readOnly: true, domReadOnly: true };
const large: CodeEditorOptions = {
  wordWrap: "off",
  folding: false,
  links: false,
  occurrencesHighlight: "off",
  selectionHighlight: false,
  matchBrackets: "never",
  bracketPairColorization: { enabled: false },
  guides: { indentation: false, bracketPairs: false },
  renderValidationDecorations: "off",
  stickyScroll: { enabled: false },
};
const editableOptions: CodeEditorOptions = { readOnly: false };
const readOnlyLarge: CodeEditorOptions = { ...readOnly, ...large };
const editableLarge: CodeEditorOptions = { ...editableOptions, ...large };

export function bodyEditorOptions(editable: boolean, textLength: number): CodeEditorOptions {
  const isLarge = textLength >= LARGE_BODY_CHARS;
  if (editable) return isLarge ? editableLarge : editableOptions;
  return isLarge ? readOnlyLarge : readOnly;
}
