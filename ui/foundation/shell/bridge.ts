// The one place that touches the desktop shell's injected bridge. Every other module goes
// through these functions (or the typed wrappers beside this file), so the interface runs the
// same in a plain browser, where the bridge is absent.

/** What the shell's user script defines on the page before any of our code runs. */
export interface QuvoBridge {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  Channel?: new (onmessage: (message: unknown) => void) => unknown;
  listen?(event: string, handler: (event: { payload: unknown }) => void): Promise<() => void>;
}

declare global {
  interface Window {
    __QUVO__?: QuvoBridge;
    __QUVO_SHELL__?: boolean;
  }
}

/** The bridge object, or undefined outside the shell (or without a window). */
export function shellBridge(): QuvoBridge | undefined {
  if (typeof window === "undefined") return undefined;
  const bridge = window.__QUVO__;
  return bridge && typeof bridge.invoke === "function" ? bridge : undefined;
}

/**
 * True inside the desktop shell: the shell sets both its presence flag and its bridge object
 * before any of our code runs, so either answers; never throws.
 */
export function isDesktopShell(): boolean {
  try {
    return (typeof window !== "undefined" && window.__QUVO_SHELL__ === true) || shellBridge() !== undefined;
  } catch {
    return false;
  }
}

/** The bridge name of a plugin command, e.g. pluginCommand("secrets", "get") → "plugin:secrets|get". */
export function pluginCommand(plugin: string, command: string): string {
  return `plugin:${plugin}|${command}`;
}

/** Thrown when a shell command is called outside the shell. */
export const NO_SHELL_MESSAGE = "This feature is only available in the desktop app.";

/**
 * Runs one native or plugin command. The promise rejects with the shell's message as an Error
 * (the bridge itself rejects with a plain string), or with NO_SHELL_MESSAGE outside the shell.
 */
export async function invoke<T = unknown>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  const bridge = shellBridge();
  if (!bridge) throw new Error(NO_SHELL_MESSAGE);
  try {
    return (await bridge.invoke(command, args)) as T;
  } catch (reason) {
    throw new Error(errorText(reason));
  }
}

/** The message of whatever a bridge call rejected with. */
export function errorText(reason: unknown): string {
  if (typeof reason === "string") return reason;
  if (reason instanceof Error) return reason.message;
  try {
    return JSON.stringify(reason) ?? String(reason);
  } catch {
    return String(reason);
  }
}

/** Stops listening; calling it twice is harmless. */
export type Unlisten = () => void;

/**
 * Listens to a shell event. Outside the shell (or where the bridge has no events) nothing is
 * registered and the returned unlisten does nothing.
 */
export async function listen<T = unknown>(event: string, handler: (payload: T) => void): Promise<Unlisten> {
  const bridge = shellBridge();
  if (!bridge?.listen) return () => {};
  let unlisten: Unlisten | undefined;
  try {
    unlisten = await bridge.listen(event, (message) => handler(message?.payload as T));
  } catch (reason) {
    throw new Error(errorText(reason));
  }
  let done = false;
  return () => {
    if (done) return;
    done = true;
    unlisten?.();
  };
}

/** A one-way channel whose messages are of type T; only ever passed as a command argument. */
export type NativeChannel<T> = { readonly __messages?: T };

/** A one-way channel from a native task back to the page (passed as a command argument). */
export function createChannel<T = unknown>(onmessage: (message: T) => void): NativeChannel<T> {
  const bridge = shellBridge();
  if (!bridge?.Channel) throw new Error(NO_SHELL_MESSAGE);
  return new bridge.Channel((message) => onmessage(message as T)) as NativeChannel<T>;
}
