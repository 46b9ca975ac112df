// The keyboard layer of a code editor: while the editor (or a find widget of any editor) has the
// key, the editor's own shortcuts act here and go no further, so neither the web view nor the
// application's shortcuts act on them. Modifier+S is left alone, so the application saves.
import { isModKey, type KeyInput } from "../foundation";
import type { editor as MonacoEditor } from "monaco-editor/editor/editor.api";

export interface EditorShortcutHandlers {
  onFormat?: () => void;
  onSend?: () => void;
}

/** What a key press does in the editor: a caller's handler, an editor command, or nothing. */
export type EditorShortcut = { handler: "onFormat" | "onSend" } | { command: string } | null;

const FIND_WIDGETS = ".monaco-editor .find-widget, .monaco-editor .replace-widget";
const MESSAGE_OVERLAY = ".monaco-editor-overlaymessage";
export const SHORTCUT_SOURCE = "pm-shortcuts";

const COMMANDS: Record<string, string> = {
  KeyZ: "undo",
  KeyY: "redo",
  KeyA: "editor.action.selectAll",
  KeyF: "actions.find",
  KeyH: "editor.action.startFindReplaceAction",
  KeyP: "editor.action.quickCommand",
  KeyD: "editor.action.addSelectionToNextFindMatch",
  KeyG: "editor.action.gotoLine",
  Slash: "editor.action.commentLine",
  Space: "editor.action.triggerSuggest",
};

export function editorShortcutCommand(event: KeyInput, handlers: EditorShortcutHandlers): EditorShortcut {
  const mod = isModKey(event);
  const noModifiers = !event.ctrlKey && !event.metaKey && !event.altKey && !event.shiftKey;
  if (event.shiftKey && event.altKey && !event.ctrlKey && !event.metaKey && event.code === "KeyF") {
    return handlers.onFormat ? { handler: "onFormat" } : { command: "editor.action.formatDocument" };
  }
  if (event.code === "F1" && noModifiers) return { command: "editor.action.quickCommand" };
  if (!mod) return null;
  const enter = event.code === "Enter" || event.code === "NumpadEnter";
  if (enter && !event.shiftKey && !event.altKey && handlers.onSend) return { handler: "onSend" };
  if (event.shiftKey && !event.altKey && event.code === "KeyZ") return { command: "redo" };
  if (event.shiftKey && !event.altKey && event.code === "KeyP") return { command: "editor.action.quickCommand" };
  if (event.shiftKey || event.altKey) return null;
  const command = COMMANDS[event.code];
  return command ? { command } : null;
}

const within = (target: EventTarget | null, selector: string) =>
  target instanceof Element && target.closest(selector) !== null;

function focusFindField(container: HTMLElement): boolean {
  const widget = container.querySelector<HTMLElement>(".find-widget.visible");
  const field = widget?.querySelector<HTMLTextAreaElement | HTMLInputElement>("textarea, input");
  if (!field) return false;
  field.focus();
  field.select();
  return true;
}

/**
 * Installs the layer on one editor; the handlers are read at each key press, so a caller's new
 * handlers act without reinstalling. Returns the removal.
 */
export function installEditorShortcuts(
  editor: MonacoEditor.IStandaloneCodeEditor,
  container: HTMLElement,
  handlers: () => EditorShortcutHandlers,
): () => void {
  const handle = (event: KeyboardEvent): boolean => {
    const inFind = within(event.target, FIND_WIDGETS);
    if (isModKey(event) && event.code === "KeyF" && !event.shiftKey && !event.altKey) {
      if (!focusFindField(container)) editor.trigger(SHORTCUT_SOURCE, "actions.find", null);
      return true;
    }
    if (inFind || within(event.target, MESSAGE_OVERLAY)) return false;
    const current = handlers();
    const shortcut = editorShortcutCommand(event, current);
    if (!shortcut) return false;
    if ("handler" in shortcut) current[shortcut.handler]?.();
    else editor.trigger(SHORTCUT_SOURCE, shortcut.command, null);
    return true;
  };
  const stop = (event: KeyboardEvent) => {
    event.preventDefault();
    event.stopPropagation();
    event.stopImmediatePropagation();
  };

  const onWindowKey = (event: KeyboardEvent) => {
    // The editor's find and replace widgets live inside its container too.
    if (container.contains(event.target as Node | null) && handle(event)) stop(event);
  };
  window.addEventListener("keydown", onWindowKey, true);
  const own = editor.onKeyDown((event) => {
    if (handle(event.browserEvent)) {
      event.preventDefault();
      event.stopPropagation();
    }
  });
  return () => {
    window.removeEventListener("keydown", onWindowKey, true);
    own.dispose();
  };
}
