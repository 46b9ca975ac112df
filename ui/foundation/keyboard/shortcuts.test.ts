import {
  deleteLabel,
  isCopyShortcut,
  isDeleteShortcut,
  isEditableOrInDialog,
  isEditableTarget,
  isEnterKey,
  isInDialogOrCodeEditor,
  isRedoShortcut,
  isSaveShortcut,
  isSendShortcut,
  isUndoShortcut,
  joinShortcut,
  matchShortcutLabel,
  modifierLabel,
  type KeyInput,
} from "./shortcuts";

const LINUX_UA = "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko)";
const MAC_UA = "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15";

function useAgent(agent: string) {
  vi.spyOn(navigator, "userAgent", "get").mockReturnValue(agent);
}
afterEach(() => vi.restoreAllMocks());

function key(code: string, mods: string = "", keyValue = code): KeyInput {
  return {
    code,
    key: keyValue,
    ctrlKey: mods.includes("c"),
    metaKey: mods.includes("m"),
    shiftKey: mods.includes("s"),
    altKey: mods.includes("a"),
  };
}

describe("on Linux, Mod is Ctrl and the physical code decides", () => {
  beforeEach(() => useAgent(LINUX_UA));
  test.each([
    ["Ctrl+S saves", isSaveShortcut, key("KeyS", "c"), true],
    ["Ctrl+Alt+S saves", isSaveShortcut, key("KeyS", "ca"), true],
    ["Ctrl+Shift+S does not save", isSaveShortcut, key("KeyS", "cs"), false],
    ["Meta+S does not save", isSaveShortcut, key("KeyS", "m"), false],
    ["the code, not the character: KeyS typed as 'ы'", isSaveShortcut, key("KeyS", "c", "ы"), true],
    ["the character alone is not enough", isSaveShortcut, key("KeyO", "c", "s"), false],
    ["Ctrl+Z undoes", isUndoShortcut, key("KeyZ", "c"), true],
    ["Ctrl+Shift+Z does not undo", isUndoShortcut, key("KeyZ", "cs"), false],
    ["Ctrl+Shift+Z redoes", isRedoShortcut, key("KeyZ", "cs"), true],
    ["Ctrl+Shift+Alt+Z does not redo", isRedoShortcut, key("KeyZ", "csa"), false],
    ["Ctrl+Y redoes", isRedoShortcut, key("KeyY", "c"), true],
    ["Ctrl+Enter sends", isSendShortcut, key("Enter", "c"), true],
    ["Ctrl+NumpadEnter sends", isSendShortcut, key("NumpadEnter", "c"), true],
    ["Ctrl+Alt+Enter does not send", isSendShortcut, key("Enter", "ca"), false],
    ["Ctrl+Shift+Enter does not send", isSendShortcut, key("Enter", "cs"), false],
    ["Ctrl+C copies", isCopyShortcut, key("KeyC", "c"), true],
    ["Delete with any modifiers deletes", isDeleteShortcut, key("Delete", "csa"), true],
    ["Ctrl+Backspace does not delete", isDeleteShortcut, key("Backspace", "c"), false],
    ["Meta+Backspace does not delete off Apple", isDeleteShortcut, key("Backspace", "m"), false],
    ["NumpadEnter is Enter", isEnterKey, key("NumpadEnter"), true],
  ])("%s", (_name, predicate, event, expected) => {
    expect(predicate(event)).toBe(expected);
  });

  test("labels", () => {
    expect(modifierLabel()).toBe("Ctrl");
    expect(deleteLabel()).toBe("Del");
    expect(joinShortcut([modifierLabel(), "Shift", "P"])).toBe("Ctrl+Shift+P");
  });
});

describe("on Apple systems, Mod is Meta", () => {
  beforeEach(() => useAgent(MAC_UA));
  test.each([
    ["Meta+S saves", isSaveShortcut, key("KeyS", "m"), true],
    ["Ctrl+S does not", isSaveShortcut, key("KeyS", "c"), false],
    ["Meta+Backspace deletes", isDeleteShortcut, key("Backspace", "m"), true],
    ["Meta+Ctrl+Backspace does not", isDeleteShortcut, key("Backspace", "mc"), false],
  ])("%s", (_name, predicate, event, expected) => {
    expect(predicate(event)).toBe(expected);
  });

  test("labels", () => {
    expect(modifierLabel()).toBe("⌘");
    expect(deleteLabel()).toBe("⌘+⌫");
  });
});

describe("matchShortcutLabel", () => {
  test.each([
    ["⌘+⌫", key("Backspace", "m", "Backspace"), true],
    ["⌘+⌫", key("Backspace", "", "Backspace"), false],
    ["⌘+⌫", key("Backspace", "mc", "Backspace"), false],
    ["Ctrl+Shift+P", key("KeyP", "c", "p"), false],
    ["Ctrl+Shift+P", key("KeyP", "cs", "P"), true],
    ["Ctrl+Shift", key("ShiftLeft", "cs", "Shift"), false],
    ["Del", key("Delete", "", "Delete"), true],
    ["F2", key("F2", "", "F2"), true],
    ["Ctrl+D", key("KeyD", "c", "d"), true],
    ["Ctrl + ←", key("ArrowLeft", "c", "ArrowLeft"), true],
    ["right", key("ArrowRight", "", "ArrowRight"), true],
    ["tab", key("Tab", "", "Tab"), true],
  ])("%j against %o is %s", (label, event, expected) => {
    expect(matchShortcutLabel(event, label)).toBe(expected);
  });
});

test("editable and dialog targets", () => {
  document.body.innerHTML = `
    <input id="i"><div contenteditable="true"><span id="ce">x</span></div>
    <div role="textbox"><span id="tb">x</span></div>
    <div class="monaco-editor"><span id="code">x</span></div>
    <div role="dialog"><button id="dlg">x</button></div>
    <button id="plain">x</button>`;
  const el = (id: string) => document.getElementById(id);
  expect(["i", "ce", "tb", "code"].map((id) => isEditableTarget(el(id)))).toEqual([true, true, true, true]);
  expect(isEditableTarget(el("plain"))).toBe(false);
  expect(isEditableOrInDialog(el("dlg"))).toBe(true);
  expect(isEditableOrInDialog(el("plain"))).toBe(false);
  expect([
    isInDialogOrCodeEditor(el("dlg")),
    isInDialogOrCodeEditor(el("code")),
    isInDialogOrCodeEditor(el("i")),
  ]).toEqual([true, true, false]);
  expect(isEditableTarget(window)).toBe(false);
});
