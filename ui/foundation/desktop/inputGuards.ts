// Keeps browser behaviour out of the desktop window: reload and developer keys, history
// navigation by keys, mouse side buttons and swipes, and the web view's own context menu on
// anything that is not editable. Installed once at start-up, inside the shell only.
import {
  isCopyShortcut,
  isCutShortcut,
  isEditableTarget,
  isEnterKey,
  isModKey,
  isPasteShortcut,
  type KeyInput,
} from "../keyboard/shortcuts";
import { isDesktopShell } from "../shell/bridge";

/** Copy, paste, cut and Shift+Enter: never touched by the key guards. */
export function isEditingKey(event: KeyInput): boolean {
  if (isCopyShortcut(event) || isPasteShortcut(event) || isCutShortcut(event)) return true;
  return isEnterKey(event) && event.shiftKey && !isModKey(event) && !event.altKey;
}

/** Reload, view-source and developer-tools keys. */
export function isReloadOrDevKey(event: KeyInput): boolean {
  if (event.code === "F5" || event.code === "F12") return true;
  if (!isModKey(event)) return false;
  if (event.code === "KeyR" || event.code === "KeyU") return true;
  return event.shiftKey && (event.code === "KeyI" || event.code === "KeyJ" || event.code === "KeyC");
}

/** Keys that step through the web view's history. */
export function isNavigationKey(event: KeyInput): boolean {
  if (event.altKey && (event.code === "ArrowLeft" || event.code === "ArrowRight")) return true;
  if (isModKey(event) && (event.code === "BracketLeft" || event.code === "BracketRight")) return true;
  return event.code === "BrowserBack" || event.code === "BrowserForward";
}

/** Whether the key guards swallow this key press. */
export function isGuardedKey(event: KeyInput): boolean {
  if (isEditingKey(event)) return false;
  return isReloadOrDevKey(event) || isNavigationKey(event);
}

/** Whether the web view's own context menu is kept from this target (editable targets keep it). */
export function isGuardedContextMenu(target: EventTarget | null): boolean {
  return !isEditableTarget(target);
}

/** The mouse's back and forward side buttons. */
export const isSideButton = (button: number) => button === 3 || button === 4;

let installed = false;

/** Installs the guards once, inside the shell only; there is no removal. */
export function DesktopInputGuards(): void {
  if (installed || !isDesktopShell()) return;
  installed = true;
  const capture = { capture: true } as const;

  document.addEventListener(
    "contextmenu",
    (event) => {
      if (isGuardedContextMenu(event.target)) event.preventDefault();
    },
    capture,
  );
  document.addEventListener(
    "keydown",
    (event) => {
      if (isReloadOrDevKey(event) && !isEditingKey(event)) event.preventDefault();
    },
    capture,
  );
  document.addEventListener(
    "keydown",
    (event) => {
      if (isNavigationKey(event) && !isEditingKey(event)) event.preventDefault();
    },
    capture,
  );
  window.addEventListener(
    "mouseup",
    (event) => {
      if (!isSideButton(event.button)) return;
      event.preventDefault();
      event.stopPropagation();
    },
    capture,
  );
  // One spare entry, pushed again after every back or forward step, so the history never runs
  // out before the interface's first page.
  window.history.pushState(window.history.state, "", window.location.href);
  window.addEventListener(
    "popstate",
    () => window.history.pushState(window.history.state, "", window.location.href),
    capture,
  );
}
