// A stand-in for the shell's bridge in tests: commands answer from the given handlers, and
// events reach the listeners the page registered.
import type { QuvoBridge } from "./bridge";

export type FakeHandler = (args: Record<string, unknown>) => unknown;

export interface FakeBridge {
  calls: { command: string; args: Record<string, unknown> }[];
  /** The commands called so far, in order. */
  commands(): string[];
  /** Delivers a shell event to every listener and resolves once their handlers have run. */
  emitEvent(event: string, payload?: unknown): Promise<void>;
  /** How many listeners an event has now. */
  listenerCount(event: string): number;
  emitted: { event: string; payload: unknown }[];
  uninstall(): void;
}

/** Installs a fake bridge on window; a handler that throws a string rejects like the shell does. */
export function installFakeBridge(handlers: Record<string, FakeHandler> = {}): FakeBridge {
  const calls: FakeBridge["calls"] = [];
  const emitted: FakeBridge["emitted"] = [];
  const listeners = new Map<string, Set<(event: { payload: unknown }) => unknown>>();
  const bridge: QuvoBridge = {
    async invoke(command, args = {}) {
      calls.push({ command, args });
      const handler = handlers[command];
      if (!handler) throw `command ${command} not found`;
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
    async emit(event, payload) {
      emitted.push({ event, payload });
    },
  };
  window.__QUVO__ = bridge;
  window.__QUVO_SHELL__ = true;
  return {
    calls,
    emitted,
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
