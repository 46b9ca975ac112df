// Keyboard predicates read the physical key code (event.code), never the typed character, so
// shortcuts work on every keyboard layout. "Mod" is Meta on Apple systems and Ctrl elsewhere.

/** The parts of a keyboard event the predicates read; DOM and React events both fit. */
export interface KeyInput {
  code: string;
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
  altKey: boolean;
}

const APPLE_AGENT = /mac|iphone|ipad|ipod/i;

function userAgent(): string {
  return typeof navigator === "undefined" ? "" : (navigator.userAgent ?? "");
}

/** Prefers the user-agent client hints' platform; falls back to the user agent. */
export function isApplePlatform(): boolean {
  if (typeof navigator === "undefined") return false;
  const hints = (navigator as Navigator & { userAgentData?: { platform?: string } }).userAgentData;
  if (hints && typeof hints.platform === "string" && hints.platform) return /mac/i.test(hints.platform);
  return APPLE_AGENT.test(userAgent());
}

export function isModKey(event: KeyInput): boolean {
  return APPLE_AGENT.test(userAgent()) ? event.metaKey : event.ctrlKey;
}

export function isEnterKey(event: KeyInput): boolean {
  return event.code === "Enter" || event.code === "NumpadEnter";
}

const modChord = (event: KeyInput, code: string) => isModKey(event) && event.code === code && !event.shiftKey;

export const isUndoShortcut = (event: KeyInput) => modChord(event, "KeyZ");
export const isRedoShortcut = (event: KeyInput) =>
  modChord(event, "KeyY") || (isModKey(event) && event.shiftKey && !event.altKey && event.code === "KeyZ");
export const isSaveShortcut = (event: KeyInput) => modChord(event, "KeyS");
export const isSendShortcut = (event: KeyInput) =>
  isModKey(event) && isEnterKey(event) && !event.shiftKey && !event.altKey;
export const isCopyShortcut = (event: KeyInput) => modChord(event, "KeyC");
export const isPasteShortcut = (event: KeyInput) => modChord(event, "KeyV");
export const isCutShortcut = (event: KeyInput) => modChord(event, "KeyX");

export function isDeleteShortcut(event: KeyInput): boolean {
  if (event.code === "Delete") return true;
  return isApplePlatform() && event.code === "Backspace" && event.metaKey && !event.ctrlKey && !event.altKey;
}

export const modifierLabel = () => (isApplePlatform() ? "⌘" : "Ctrl");
export const deleteLabel = () => (isApplePlatform() ? "⌘+⌫" : "Del");
export const joinShortcut = (parts: readonly string[]) => parts.join("+");

/** The element that marks the code editor's root (Monaco's own container class). */
export const CODE_EDITOR_SELECTOR = ".monaco-editor";

function asElement(target: EventTarget | null | undefined): HTMLElement | null {
  return typeof HTMLElement !== "undefined" && target instanceof HTMLElement ? target : null;
}

export function isEditableTarget(target: EventTarget | null | undefined): boolean {
  const el = asElement(target);
  if (!el) return false;
  if (el.tagName === "INPUT" || el.tagName === "TEXTAREA" || el.tagName === "SELECT") return true;
  if (el.isContentEditable) return true;
  return el.closest(`[contenteditable="true"], [role="textbox"], ${CODE_EDITOR_SELECTOR}`) !== null;
}

export function isEditableOrInDialog(target: EventTarget | null | undefined): boolean {
  return isEditableTarget(target) || asElement(target)?.closest('[role="dialog"]') != null;
}

export function isInDialogOrCodeEditor(target: EventTarget | null | undefined): boolean {
  return asElement(target)?.closest(`[role="dialog"], ${CODE_EDITOR_SELECTOR}`) != null;
}

const MODIFIER_PARTS = new Set(["Ctrl", "⌘", "Shift", "Alt"]);

function mainKeyMatches(label: string, key: string): boolean {
  const lower = label.toLowerCase();
  if (lower === "del") return key === "Delete";
  if (label === "⌫") return key === "Backspace";
  if (lower === "f2") return key === "F2";
  if (lower === "tab") return key === "Tab";
  if (label === "←" || lower === "left") return key === "ArrowLeft";
  if (label === "→" || lower === "right") return key === "ArrowRight";
  return lower === key.toLowerCase();
}

/** Whether a key press is the shortcut a menu shows as its hint (e.g. "Ctrl+Shift+P", "⌘+⌫"). */
export function matchShortcutLabel(event: KeyInput, label: string): boolean {
  const parts = label
    .split("+")
    .map((p) => p.trim())
    .filter(Boolean);
  const main = parts.find((p) => !MODIFIER_PARTS.has(p));
  if (main === undefined) return false;
  if (event.shiftKey !== parts.includes("Shift")) return false;
  if (event.altKey !== parts.includes("Alt")) return false;
  if (event.ctrlKey !== parts.includes("Ctrl")) return false;
  if (event.metaKey !== parts.includes("⌘")) return false;
  return mainKeyMatches(main, event.key);
}
