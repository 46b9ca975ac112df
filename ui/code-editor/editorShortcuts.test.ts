// @vitest-environment node
import { editorShortcutCommand } from "./editorShortcuts";

const key = (code: string, mods: Partial<{ ctrl: boolean; meta: boolean; shift: boolean; alt: boolean }> = {}) => ({
  code,
  key: "",
  ctrlKey: !!mods.ctrl,
  metaKey: !!mods.meta,
  shiftKey: !!mods.shift,
  altKey: !!mods.alt,
});
const both = { onFormat: () => {}, onSend: () => {} };

// Outside Apple systems the modifier is Control (the test runs on Linux).
test.each<[string, ReturnType<typeof key>, object, unknown]>([
  ["Shift+Alt+F with a format handler", key("KeyF", { shift: true, alt: true }), both, { handler: "onFormat" }],
  [
    "Shift+Alt+F without one formats the document",
    key("KeyF", { shift: true, alt: true }),
    {},
    { command: "editor.action.formatDocument" },
  ],
  ["Control+Shift+Alt+F is not format", key("KeyF", { shift: true, alt: true, ctrl: true }), both, null],
  ["F1", key("F1"), {}, { command: "editor.action.quickCommand" }],
  ["Shift+F1 is nothing", key("F1", { shift: true }), {}, null],
  ["mod+Enter sends when a handler is given", key("Enter", { ctrl: true }), both, { handler: "onSend" }],
  ["mod+Enter without one is left alone", key("Enter", { ctrl: true }), {}, null],
  ["mod+Shift+Enter is not send", key("NumpadEnter", { ctrl: true, shift: true }), both, null],
  ["mod+Shift+Z redoes", key("KeyZ", { ctrl: true, shift: true }), {}, { command: "redo" }],
  [
    "mod+Shift+P opens the palette",
    key("KeyP", { ctrl: true, shift: true }),
    {},
    { command: "editor.action.quickCommand" },
  ],
  ["mod+Shift+K is the editor's own", key("KeyK", { ctrl: true, shift: true }), {}, null],
  ["mod+Alt+Z is nothing", key("KeyZ", { ctrl: true, alt: true }), {}, null],
  ["mod+Z", key("KeyZ", { ctrl: true }), {}, { command: "undo" }],
  ["mod+Y", key("KeyY", { ctrl: true }), {}, { command: "redo" }],
  ["mod+A", key("KeyA", { ctrl: true }), {}, { command: "editor.action.selectAll" }],
  ["mod+H", key("KeyH", { ctrl: true }), {}, { command: "editor.action.startFindReplaceAction" }],
  ["mod+S is the application's save", key("KeyS", { ctrl: true }), both, null],
  ["mod+D", key("KeyD", { ctrl: true }), {}, { command: "editor.action.addSelectionToNextFindMatch" }],
  ["mod+G", key("KeyG", { ctrl: true }), {}, { command: "editor.action.gotoLine" }],
  ["mod+/", key("Slash", { ctrl: true }), {}, { command: "editor.action.commentLine" }],
  ["mod+Space", key("Space", { ctrl: true }), {}, { command: "editor.action.triggerSuggest" }],
  ["Meta is not the modifier here", key("KeyZ", { meta: true }), {}, null],
  ["a plain letter", key("KeyZ"), {}, null],
])("%s", (_name, event, handlers, expected) => {
  expect(editorShortcutCommand(event, handlers)).toEqual(expected);
});
