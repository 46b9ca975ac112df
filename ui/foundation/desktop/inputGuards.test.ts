import { fireEvent } from "@testing-library/react";
import { installFakeBridge } from "../../test-support/shell/fakeBridge";
import { DesktopInputGuards, isGuardedKey } from "./inputGuards";

const key = (code: string, mods: Partial<Record<"ctrlKey" | "shiftKey" | "altKey" | "metaKey", boolean>> = {}) => ({
  code,
  key: code,
  ctrlKey: false,
  shiftKey: false,
  altKey: false,
  metaKey: false,
  ...mods,
});

// The user agent of the tests is not Apple's, so "Mod" is Ctrl.
test.each([
  ["F5", key("F5"), true],
  ["Shift+F5", key("F5", { shiftKey: true }), true],
  ["F12", key("F12"), true],
  ["Ctrl+R", key("KeyR", { ctrlKey: true }), true],
  ["Ctrl+Shift+R", key("KeyR", { ctrlKey: true, shiftKey: true }), true],
  ["Ctrl+U", key("KeyU", { ctrlKey: true }), true],
  ["Ctrl+Shift+I", key("KeyI", { ctrlKey: true, shiftKey: true }), true],
  ["Ctrl+Shift+J", key("KeyJ", { ctrlKey: true, shiftKey: true }), true],
  ["Ctrl+Shift+C", key("KeyC", { ctrlKey: true, shiftKey: true }), true],
  ["Alt+Left", key("ArrowLeft", { altKey: true }), true],
  ["Ctrl+Alt+Right", key("ArrowRight", { altKey: true, ctrlKey: true }), true],
  ["Ctrl+[", key("BracketLeft", { ctrlKey: true }), true],
  ["Ctrl+]", key("BracketRight", { ctrlKey: true }), true],
  ["browser back key", key("BrowserBack"), true],
  ["browser forward key", key("BrowserForward"), true],
  ["Ctrl+C", key("KeyC", { ctrlKey: true }), false],
  ["Ctrl+V", key("KeyV", { ctrlKey: true }), false],
  ["Ctrl+X", key("KeyX", { ctrlKey: true }), false],
  ["Shift+Enter", key("Enter", { shiftKey: true }), false],
  ["R alone", key("KeyR"), false],
  ["Meta+R (not Mod here)", key("KeyR", { metaKey: true }), false],
  ["Left alone", key("ArrowLeft"), false],
  ["Ctrl+I", key("KeyI", { ctrlKey: true }), false],
])("%s guarded: %s", (_name, event, guarded) => expect(isGuardedKey(event)).toBe(guarded));

describe("installed in the shell", () => {
  const bridge = installFakeBridge({});
  const before = window.history.length;
  DesktopInputGuards();
  DesktopInputGuards(); // a second call installs nothing more
  afterAll(() => bridge.uninstall());

  test("one spare history entry at installation, and again after each back step", () => {
    expect(window.history.length).toBe(before + 1);
    window.dispatchEvent(new PopStateEvent("popstate"));
    expect(window.history.length).toBe(before + 2);
  });

  test.each([
    ["Ctrl+R in a text field", () => fireEvent.keyDown(input(), { code: "KeyR", ctrlKey: true }), true],
    ["Alt+Left in a text field", () => fireEvent.keyDown(input(), { code: "ArrowLeft", altKey: true }), true],
    ["Ctrl+V in a text field", () => fireEvent.keyDown(input(), { code: "KeyV", ctrlKey: true }), false],
    ["right click on plain text", () => fireEvent.contextMenu(div()), true],
    ["right click in a text field", () => fireEvent.contextMenu(input()), false],
    ["right click on a drawing", () => fireEvent.contextMenu(svg()), true],
    ["mouse back button", () => fireEvent.mouseUp(div(), { button: 3 }), true],
    ["mouse forward button", () => fireEvent.mouseUp(div(), { button: 4 }), true],
    ["left button", () => fireEvent.mouseUp(div(), { button: 0 }), false],
  ])("%s: default prevented %s", (_name, fire, prevented) => {
    // fireEvent answers false when the default was prevented.
    expect(fire()).toBe(!prevented);
  });

  test("a side button is stopped before the interface's handlers", () => {
    const seen = vi.fn();
    const el = div();
    el.addEventListener("mouseup", seen);
    fireEvent.mouseUp(el, { button: 3 });
    fireEvent.mouseUp(el, { button: 0 });
    expect(seen).toHaveBeenCalledTimes(1);
  });
});

function attach<T extends Element>(el: T): T {
  document.body.appendChild(el);
  onTestFinished(() => el.remove());
  return el;
}
const input = () => attach(document.createElement("input"));
const div = () => attach(Object.assign(document.createElement("div"), { textContent: "text" }));
const svg = () => attach(document.createElementNS("http://www.w3.org/2000/svg", "svg"));
