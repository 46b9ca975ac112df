// The user's preferences: proxy choices, the custom proxy and the log viewer's time zone.
// Everything but the proxy password lives in local storage; the password lives in the
// credential store, and a clear-text password left by an older version is moved there.
import { create } from "zustand";
import { secretStore, type SecretStore } from "../shell/secrets";
import { browserStorage, readKey, removeKey, writeKey, type KeyValueStorage } from "./localStore";
import { isPlainObject } from "../json/plainObject";

export interface AppSettings {
  useSystemProxyForRequests: boolean;
  useSystemProxyForApp: boolean;
  customProxyUrl: string;
  customProxyUsername: string;
  customProxyPassword: string;
  logTimezone: string;
}

export interface CustomProxyInput {
  url: string;
  username: string;
  password: string;
}

export interface AppSettingsActions {
  setUseSystemProxyForRequests(value: boolean): void;
  setUseSystemProxyForApp(value: boolean): void;
  setCustomProxyUrl(value: string): void;
  setCustomProxyUsername(value: string): void;
  setCustomProxyPassword(value: string): void;
  applyCustomProxy(proxy: CustomProxyInput): void;
  setLogTimezone(value: string): void;
}

export type AppSettingsState = AppSettings & AppSettingsActions;

export const APP_SETTINGS_KEY = "quvo-app-settings";
export const APP_SETTINGS_VERSION = 4;
export const LEGACY_COLOR_THEME_KEY = "quvo-color-theme";
export const PROXY_PASSWORD_SECRET = "custom-proxy-password";

export const defaultAppSettings: Readonly<AppSettings> = Object.freeze({
  useSystemProxyForRequests: false,
  useSystemProxyForApp: false,
  customProxyUrl: "",
  customProxyUsername: "",
  customProxyPassword: "",
  logTimezone: "UTC",
});

const FIELDS = Object.keys(defaultAppSettings) as (keyof AppSettings)[];

type StoredState = Record<string, unknown>;

const isRecord = isPlainObject;

/** A stored field counts only when it has the field's type; anything else keeps the default. */
function fieldValue<K extends keyof AppSettings>(state: StoredState, key: K): AppSettings[K] | undefined {
  const value = state[key];
  return typeof value === typeof defaultAppSettings[key] ? (value as AppSettings[K]) : undefined;
}

function overDefaults(state: StoredState): AppSettings {
  const out: AppSettings = { ...defaultAppSettings };
  for (const key of FIELDS) {
    const value = fieldValue(state, key);
    if (value !== undefined) (out as unknown as Record<string, unknown>)[key] = value;
  }
  return out;
}

/** Builds today's six fields from a record of any older (or newer) version. */
export function migrateAppSettings(
  persisted: unknown,
  version: number,
  storage: KeyValueStorage | undefined = browserStorage(),
): AppSettings {
  const state = isRecord(persisted) ? persisted : {};
  if (version < 2) removeKey(storage, LEGACY_COLOR_THEME_KEY);
  const migrated = overDefaults(state);
  if (fieldValue(state, "useSystemProxyForRequests") === undefined) {
    const old = state.useSystemProxy;
    migrated.useSystemProxyForRequests = typeof old === "boolean" ? old : false;
  }
  return migrated;
}

export interface LoadedSettings {
  settings: AppSettings;
  /** A clear-text password found in the local record, still to be moved to the credential store. */
  legacyPassword: string;
  /** The local record must be written back at once (it was migrated). */
  rewrite: boolean;
}

/** Reads the local record; never throws. */
export function loadAppSettings(storage: KeyValueStorage | undefined): LoadedSettings {
  const fallback: LoadedSettings = { settings: { ...defaultAppSettings }, legacyPassword: "", rewrite: false };
  const text = readKey(storage, APP_SETTINGS_KEY);
  if (text === null) return fallback;
  let record: unknown;
  try {
    record = JSON.parse(text);
  } catch {
    return fallback;
  }
  if (!isRecord(record)) return fallback;
  const state = isRecord(record.state) ? record.state : {};
  const version = record.version;
  const migrate = typeof version === "number" && version !== APP_SETTINGS_VERSION;
  const settings = migrate ? migrateAppSettings(state, version, storage) : overDefaults(state);
  const legacyPassword = typeof state.customProxyPassword === "string" ? state.customProxyPassword : "";
  // The password never comes from the local record except through the move below.
  settings.customProxyPassword = legacyPassword;
  return { settings, legacyPassword, rewrite: migrate };
}

/** The local record: five fields in their fixed order, plus a legacy password still waiting to move. */
export function storedRecordText(settings: AppSettings, pendingLegacyPassword: string): string {
  const state: Record<string, unknown> = {
    useSystemProxyForRequests: settings.useSystemProxyForRequests,
    useSystemProxyForApp: settings.useSystemProxyForApp,
    customProxyUrl: settings.customProxyUrl,
    customProxyUsername: settings.customProxyUsername,
    logTimezone: settings.logTimezone,
  };
  if (pendingLegacyPassword) state.customProxyPassword = pendingLegacyPassword;
  return JSON.stringify({ state, version: APP_SETTINGS_VERSION });
}

export interface AppSettingsStoreOptions {
  storage?: KeyValueStorage;
  secrets?: SecretStore;
}

/**
 * Creates a settings store and loads it at once. Credential writes run one after another in
 * the order of the actions, so a late answer never overwrites a newer choice. A legacy
 * clear-text password stays in the local record until a credential write made at or after its
 * move has been accepted.
 */
export function createAppSettingsStore({
  storage = browserStorage(),
  secrets = secretStore,
}: AppSettingsStoreOptions = {}) {
  const loaded = loadAppSettings(storage);
  let pendingLegacyPassword = loaded.legacyPassword;
  let passwordActions = 0; // raised by every action that sets the password
  let credentialQueue: Promise<unknown> = Promise.resolve();

  const writeRecord = () =>
    writeKey(storage, APP_SETTINGS_KEY, storedRecordText(store.getState(), pendingLegacyPassword));

  const queueCredentialWrite = (password: string) => {
    const write = () =>
      password ? secrets.set(PROXY_PASSWORD_SECRET, password) : secrets.delete(PROXY_PASSWORD_SECRET);
    credentialQueue = credentialQueue.then(write).then(
      () => {
        if (pendingLegacyPassword) {
          pendingLegacyPassword = "";
          writeRecord();
        }
      },
      () => {
        // Refused or unreachable: the password stays in memory for this run.
      },
    );
    return credentialQueue;
  };

  const update = (patch: Partial<AppSettings>) => {
    store.setState(patch);
    if ("customProxyPassword" in patch) {
      passwordActions++;
      void queueCredentialWrite(patch.customProxyPassword ?? "");
    }
    writeRecord();
  };

  const store = create<AppSettingsState>()(() => ({
    ...loaded.settings,
    setUseSystemProxyForRequests: (value) => update({ useSystemProxyForRequests: value }),
    setUseSystemProxyForApp: (value) => update({ useSystemProxyForApp: value }),
    setCustomProxyUrl: (value) => update({ customProxyUrl: value }),
    setCustomProxyUsername: (value) => update({ customProxyUsername: value }),
    setCustomProxyPassword: (value) => update({ customProxyPassword: value }),
    applyCustomProxy: ({ url, username, password }) =>
      update({ customProxyUrl: url, customProxyUsername: username, customProxyPassword: password }),
    setLogTimezone: (value) => update({ logTimezone: value }),
  }));

  if (loaded.rewrite) writeRecord();

  let passwordLoaded: Promise<void>;
  if (pendingLegacyPassword) {
    passwordLoaded = queueCredentialWrite(pendingLegacyPassword).then(() => undefined);
  } else {
    const askedAt = passwordActions;
    passwordLoaded = secrets.get(PROXY_PASSWORD_SECRET).then(
      (value) => {
        // An action taken while the answer was on its way holds the newer choice.
        if (passwordActions === askedAt && value) store.setState({ customProxyPassword: value });
      },
      () => undefined,
    );
  }

  return Object.assign(store, {
    /** Resolves once the password has been read from (or moved to) the credential store. */
    passwordLoaded: () => passwordLoaded,
    /** Resolves once every credential write asked for so far has been answered. */
    credentialWritesSettled: () => credentialQueue.then(() => undefined),
  });
}

export type AppSettingsStoreType = ReturnType<typeof createAppSettingsStore>;

/** The program's settings store, created and loaded as the script loads. */
export const AppSettingsStore: AppSettingsStoreType = createAppSettingsStore();

/** A plain copy of the six current values, for code that reads them at the moment of a call. */
export function appSettingsSnapshot(store: AppSettingsStoreType = AppSettingsStore): AppSettings {
  const s = store.getState();
  return {
    useSystemProxyForRequests: s.useSystemProxyForRequests,
    useSystemProxyForApp: s.useSystemProxyForApp,
    customProxyUrl: s.customProxyUrl,
    customProxyUsername: s.customProxyUsername,
    customProxyPassword: s.customProxyPassword,
    logTimezone: s.logTimezone,
  };
}

/**
 * The snapshot once the proxy password has arrived from the credential store: proxied sends
 * await this so that the first send after start-up never goes out without the stored password.
 */
export async function loadedAppSettingsSnapshot(store: AppSettingsStoreType = AppSettingsStore): Promise<AppSettings> {
  await store.passwordLoaded();
  return appSettingsSnapshot(store);
}
