// The code editor every code view uses (CodeEditor), its options and its keyboard layer. The
// editor component itself loads lazily, on the first editor shown.
export { CodeEditor } from "./CodeEditor";
export type { CodeEditorInstance, CodeEditorProps } from "./CodeEditor";
export { codeEditorDefaults } from "./editorOptions";
export type { CodeEditorOptions } from "./editorOptions";
export { editorShortcutCommand } from "./editorShortcuts";
export type { EditorShortcut, EditorShortcutHandlers } from "./editorShortcuts";
export { EDITOR_THEME } from "./editorTheme";
export type { Monaco } from "./monacoSetup";
