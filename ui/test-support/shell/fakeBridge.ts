// A stand-in for the shell's bridge in tests: commands answer from the given handlers, and
// events reach the listeners the page registered. Native commands are typed by their table, and
// a call without one of its required arguments is refused as the shell refuses it.
import type { QuvoBridge } from "../../foundation/shell/bridge";
import {
  NATIVE_REQUIRED_ARGS,
  isNativeCommand,
  missingArgumentMessage,
  type NativeAnswer,
  type NativeArgs,
  type NativeCommand,
} from "../../foundation/shell/nativeCommands";

export type FakeHandler = (args: Record<string, unknown>) => unknown;

/** A native command's handler: its typed arguments in, its answer (or a thrown message) out. */
export type NativeFakeHandler<C extends NativeCommand> = (
  args: NativeArgs<C>,
) => NativeAnswer<C> | Promise<NativeAnswer<C>>;

export type FakeHandlers = { [C in NativeCommand]?: NativeFakeHandler<C> } & {
  [plugin: `plugin:${string}`]: FakeHandler;
};

function missingArgument(command: string, args: Record<string, unknown>): string | null {
  if (!isNativeCommand(command)) return null;
  const key = (NATIVE_REQUIRED_ARGS[command] as readonly string[]).find((name) => !Object.hasOwn(args, name));
  return key === undefined ? null : missingArgumentMessage(command, key);
}

export interface FakeBridge {
  calls: { command: string; args: Record<string, unknown> }[];
  /** The commands called so far, in order. */
  commands(): string[];
  /** Delivers a shell event to every listener and resolves once their handlers have run. */
  emitEvent(event: string, payload?: unknown): Promise<void>;
  /** How many listeners an event has now. */
  listenerCount(event: string): number;
  uninstall(): void;
}

/** Installs a fake bridge on window; a handler that throws a string rejects like the shell does. */
export function installFakeBridge(handlers: FakeHandlers = {}): FakeBridge {
  const calls: FakeBridge["calls"] = [];
  const listeners = new Map<string, Set<(event: { payload: unknown }) => unknown>>();
  const bridge: QuvoBridge = {
    async invoke(command, args = {}) {
      calls.push({ command, args });
      const handler = (handlers as Record<string, FakeHandler | undefined>)[command];
      if (!handler) throw `command ${command} not found`;
      const refusal = missingArgument(command, args);
      if (refusal) throw refusal;
      return handler(args);
    },
    Channel: class {
      constructor(readonly onmessage: (message: unknown) => void) {}
    },
    async listen(event, handler) {
      const set = listeners.get(event) ?? new Set();
      set.add(handler);
      listeners.set(event, set);
      return () => void set.delete(handler);
    },
  };
  window.__QUVO__ = bridge;
  window.__QUVO_SHELL__ = true;
  return {
    calls,
    commands: () => calls.map((c) => c.command),
    async emitEvent(event, payload) {
      await Promise.all([...(listeners.get(event) ?? [])].map((handler) => handler({ payload })));
    },
    listenerCount: (event) => listeners.get(event)?.size ?? 0,
    uninstall() {
      delete window.__QUVO__;
      delete window.__QUVO_SHELL__;
    },
  };
}

/** A handler that fails as the shell does: with a plain message string. */
export function refuseWith(message: string): FakeHandler {
  return () => {
    throw message;
  };
}

/**
 * A fake bridge for closing the window, removed when the test ends: the exit succeeds and the
 * window's destroy is refused, as the capability does.
 */
export function installClosingShell(handlers: FakeHandlers = {}): FakeBridge {
  const bridge = installFakeBridge({
    "plugin:process|exit": () => null,
    "plugin:window|destroy": refuseWith("window.destroy not allowed by ACL"),
    ...handlers,
  });
  onTestFinished(() => bridge.uninstall());
  return bridge;
}
