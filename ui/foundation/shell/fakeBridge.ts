// A stand-in for the shell's bridge in tests: commands answer from the given handlers.
import type { QuvoBridge } from "./bridge";

export type FakeHandler = (args: Record<string, unknown>) => unknown;

export interface FakeBridge {
  calls: { command: string; args: Record<string, unknown> }[];
  uninstall(): void;
}

/** Installs a fake bridge on window; a handler that throws a string rejects like the shell does. */
export function installFakeBridge(handlers: Record<string, FakeHandler>): FakeBridge {
  const calls: FakeBridge["calls"] = [];
  const bridge: QuvoBridge = {
    async invoke(command, args = {}) {
      calls.push({ command, args });
      const handler = handlers[command];
      if (!handler) throw `command ${command} not found`;
      return handler(args);
    },
  };
  window.__QUVO__ = bridge;
  window.__QUVO_SHELL__ = true;
  return {
    calls,
    uninstall() {
      delete window.__QUVO__;
      delete window.__QUVO_SHELL__;
    },
  };
}
