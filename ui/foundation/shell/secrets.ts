// The operating system's credential store, reached through the shell's `secrets` plugin.
// Outside the shell the secrets live in this page's memory only, never in local storage.
import { invoke, isDesktopShell, pluginCommand } from "./bridge";

/** The only names the shell's plugin accepts. */
export type SecretName = "member-token" | "custom-proxy-password";

export interface SecretStore {
  get(name: SecretName): Promise<string | null>;
  set(name: SecretName, value: string): Promise<void>;
  delete(name: SecretName): Promise<void>;
}

const memory = new Map<SecretName, string>();

/** Stand-in for the credential store outside the shell: kept for this run only. */
export const memorySecretStore: SecretStore = {
  async get(name) {
    return memory.get(name) ?? null;
  },
  async set(name, value) {
    memory.set(name, value);
  },
  async delete(name) {
    memory.delete(name);
  },
};

const shellSecretStore: SecretStore = {
  async get(name) {
    const value = await invoke<unknown>(pluginCommand("secrets", "get"), { name });
    return typeof value === "string" ? value : null;
  },
  async set(name, value) {
    await invoke(pluginCommand("secrets", "set"), { name, value });
  },
  async delete(name) {
    await invoke(pluginCommand("secrets", "delete"), { name });
  },
};

/** The credential store of this run: the shell's plugin when the shell is present, else memory. */
export const secretStore: SecretStore = {
  get: (name) => (isDesktopShell() ? shellSecretStore : memorySecretStore).get(name),
  set: (name, value) => (isDesktopShell() ? shellSecretStore : memorySecretStore).set(name, value),
  delete: (name) => (isDesktopShell() ? shellSecretStore : memorySecretStore).delete(name),
};
