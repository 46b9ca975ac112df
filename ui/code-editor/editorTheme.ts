// The editor theme "pm-editor": the editor's light or dark base with the palette's colours, read
// from the custom properties at the moment it is built (so after a theme switch, build it again).
import type { Monaco } from "./monacoSetup";

export const EDITOR_THEME = "pm-editor";

/** Property, then its fallback for the dark and the light palette. */
const COLOURS: Record<string, [property: string, dark: string, light: string]> = {
  background: ["--pm-code-bg", "#1a1a1a", "#f3f4f6"],
  currentLine: ["--pm-bg-2", "#212121", "#fafafa"],
  lineNumber: ["--pm-text-dim", "#777777", "#888888"],
  active: ["--pm-text-muted", "#a0a0a0", "#5c5c5c"],
  guide: ["--pm-border", "#3a3a3a", "#e0e0e0"],
};

export function isDarkRoot(): boolean {
  return document.documentElement.classList.contains("dark");
}

/** The palette colours the theme uses, as they are now. */
export function editorThemeColours(dark = isDarkRoot()): Record<string, string> {
  const style = getComputedStyle(document.documentElement);
  const read = ([property, darkFallback, lightFallback]: [string, string, string]) =>
    style.getPropertyValue(property).trim() || (dark ? darkFallback : lightFallback);
  const c = Object.fromEntries(Object.entries(COLOURS).map(([key, entry]) => [key, read(entry)])) as Record<
    keyof typeof COLOURS,
    string
  >;
  return {
    "editor.background": c.background!,
    "editorGutter.background": c.background!,
    "editorOverviewRuler.background": c.background!,
    "editor.lineHighlightBackground": c.currentLine!,
    "editorLineNumber.foreground": c.lineNumber!,
    "editorLineNumber.activeForeground": c.active!,
    "editorIndentGuide.activeBackground1": c.active!,
    "editorIndentGuide.background1": c.guide!,
  };
}

export function defineEditorTheme(monaco: Monaco): void {
  const dark = isDarkRoot();
  monaco.editor.defineTheme(EDITOR_THEME, {
    base: dark ? "vs-dark" : "vs",
    inherit: true,
    rules: [],
    colors: editorThemeColours(dark),
  });
}
