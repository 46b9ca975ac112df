// The options every code editor starts from; a caller overrides them one by one.
import type { editor } from "monaco-editor/editor/editor.api";

export type CodeEditorOptions = editor.IStandaloneEditorConstructionOptions;

export const codeEditorDefaults: CodeEditorOptions = {
  minimap: { enabled: false },
  scrollBeyondLastLine: false,
  fontSize: 13,
  fontFamily: "'JetBrains Mono', 'Fira Code', monospace",
  wordWrap: "on",
  lineNumbersMinChars: 3,
  padding: { top: 12, bottom: 12 },
  copyWithSyntaxHighlighting: false,
  // Hovers and suggestions are not clipped by the panes around the editor.
  fixedOverflowWidgets: true,
  // The editor follows the size of its pane.
  automaticLayout: true,
};
