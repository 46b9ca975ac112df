import type { SecretName, SecretStore } from "../shell/secrets";
import {
  APP_SETTINGS_KEY,
  LEGACY_COLOR_THEME_KEY,
  PROXY_PASSWORD_SECRET,
  appSettingsSnapshot,
  createAppSettingsStore,
  defaultAppSettings,
  loadedAppSettingsSnapshot,
} from "./appSettings";

class MemoryStorage {
  map = new Map<string, string>();
  writes = 0;
  constructor(entries: Record<string, string> = {}) {
    for (const [k, v] of Object.entries(entries)) this.map.set(k, v);
  }
  getItem(k: string) {
    return this.map.get(k) ?? null;
  }
  setItem(k: string, v: string) {
    this.writes++;
    this.map.set(k, v);
  }
  removeItem(k: string) {
    this.map.delete(k);
  }
  record() {
    const text = this.map.get(APP_SETTINGS_KEY);
    return text === undefined ? undefined : JSON.parse(text);
  }
}

/** A credential store whose answers the test releases one by one (or at once when auto). */
class FakeSecrets implements SecretStore {
  values = new Map<SecretName, string>();
  pending: { run: () => void; fail: () => void }[] = [];
  constructor(
    private auto = true,
    private refuse = false,
  ) {}
  private answer<T>(work: () => T): Promise<T> {
    return new Promise((ok, fail) => {
      const run = () => (this.refuse ? fail(new Error("locked")) : ok(work()));
      if (this.auto) run();
      else this.pending.push({ run, fail: () => fail(new Error("locked")) });
    });
  }
  get(name: SecretName) {
    return this.answer(() => this.values.get(name) ?? null);
  }
  set(name: SecretName, value: string) {
    return this.answer(() => void this.values.set(name, value));
  }
  delete(name: SecretName) {
    return this.answer(() => void this.values.delete(name));
  }
  // Queued writes start a tick later, so let them reach the store first.
  async releaseNext() {
    await settle();
    this.pending.shift()?.run();
  }
  async failNext() {
    await settle();
    this.pending.shift()?.fail();
  }
}

const settle = () => new Promise((ok) => setTimeout(ok, 0));
const record = (state: object, version: unknown = 4) => JSON.stringify({ state, version });
const FIVE = [
  "useSystemProxyForRequests",
  "useSystemProxyForApp",
  "customProxyUrl",
  "customProxyUsername",
  "logTimezone",
];

describe("loading and migrating the stored record", () => {
  test.each([
    {
      name: "no record: defaults, nothing written",
      stored: undefined as string | undefined,
      expected: {},
      rewritten: false,
    },
    { name: "unparsable text: defaults, text stays", stored: "{oops", expected: {}, rewritten: false },
    {
      name: "version 4 without logTimezone keeps the rest and is not rewritten",
      stored: record({ useSystemProxyForApp: true, customProxyUrl: "http://p:1" }),
      expected: { useSystemProxyForApp: true, customProxyUrl: "http://p:1", logTimezone: "UTC" },
      rewritten: false,
    },
    {
      name: "version 3 with the old useSystemProxy",
      stored: record({ useSystemProxy: true, logTimezone: "Asia/Tokyo" }, 3),
      expected: { useSystemProxyForRequests: true, logTimezone: "Asia/Tokyo" },
      rewritten: true,
    },
    {
      name: "version 3: the new field wins over the old one",
      stored: record({ useSystemProxy: true, useSystemProxyForRequests: false }, 3),
      expected: { useSystemProxyForRequests: false },
      rewritten: true,
    },
    {
      name: "a newer version 7 is migrated too",
      stored: record({ customProxyUsername: "me", logTimezone: null }, 7),
      expected: { customProxyUsername: "me", logTimezone: "UTC" },
      rewritten: true,
    },
    {
      name: "a version that is not a number is laid over the defaults",
      stored: record({ useSystemProxyForApp: true }, "4"),
      expected: { useSystemProxyForApp: true },
      rewritten: false,
    },
    {
      name: "fields of the wrong type keep their defaults",
      stored: record({ useSystemProxyForApp: "yes", logTimezone: 5 }),
      expected: {},
      rewritten: false,
    },
  ])("$name", async ({ stored, expected, rewritten }) => {
    const storage = new MemoryStorage(stored === undefined ? {} : { [APP_SETTINGS_KEY]: stored });
    const store = createAppSettingsStore({ storage, secrets: new FakeSecrets() });
    await store.passwordLoaded();
    expect(appSettingsSnapshot(store)).toEqual({ ...defaultAppSettings, ...expected });
    if (rewritten) {
      expect(storage.record().version).toBe(4);
      expect(Object.keys(storage.record().state)).toEqual(FIVE);
    } else {
      expect(storage.map.get(APP_SETTINGS_KEY)).toBe(stored);
    }
  });

  test.each([
    [
      "version 1 removes the old colour theme key",
      { [APP_SETTINGS_KEY]: record({}, 1), [LEGACY_COLOR_THEME_KEY]: "x" },
      false,
    ],
    ["version 7 leaves it alone", { [APP_SETTINGS_KEY]: record({}, 7), [LEGACY_COLOR_THEME_KEY]: "x" }, true],
    ["no settings record leaves it alone", { [LEGACY_COLOR_THEME_KEY]: "x" }, true],
  ])("%s", (_name, entries, kept) => {
    const storage = new MemoryStorage(entries);
    createAppSettingsStore({ storage, secrets: new FakeSecrets() });
    expect(storage.map.has(LEGACY_COLOR_THEME_KEY)).toBe(kept);
  });

  test("storage that throws on every call: defaults in memory, actions still work", () => {
    const broken = {
      getItem: () => {
        throw new Error("denied");
      },
      setItem: () => {
        throw new Error("denied");
      },
      removeItem: () => {
        throw new Error("denied");
      },
    };
    const store = createAppSettingsStore({ storage: broken, secrets: new FakeSecrets() });
    store.getState().setLogTimezone("Europe/Berlin");
    expect(appSettingsSnapshot(store).logTimezone).toBe("Europe/Berlin");
  });
});

describe("actions write the whole record at once", () => {
  test("each action writes five fields, version 4, never the password", async () => {
    const storage = new MemoryStorage();
    const secrets = new FakeSecrets();
    const store = createAppSettingsStore({ storage, secrets });
    store.getState().applyCustomProxy({ url: " http://p:3128 ", username: "u", password: "s3cret" });
    await store.credentialWritesSettled();
    expect(storage.record()).toEqual({
      state: {
        useSystemProxyForRequests: false,
        useSystemProxyForApp: false,
        customProxyUrl: " http://p:3128 ",
        customProxyUsername: "u",
        logTimezone: "UTC",
      },
      version: 4,
    });
    expect(secrets.values.get(PROXY_PASSWORD_SECRET)).toBe("s3cret");
    expect(appSettingsSnapshot(store).customProxyPassword).toBe("s3cret");

    store.getState().setCustomProxyPassword("");
    await store.credentialWritesSettled();
    expect(secrets.values.has(PROXY_PASSWORD_SECRET)).toBe(false);
    expect(appSettingsSnapshot(store).customProxyPassword).toBe("");
  });

  test("the stored password arrives from the credential store after start", async () => {
    const secrets = new FakeSecrets(false);
    secrets.values.set(PROXY_PASSWORD_SECRET, "kept");
    const store = createAppSettingsStore({ storage: new MemoryStorage(), secrets });
    expect(appSettingsSnapshot(store).customProxyPassword).toBe("");
    const loaded = loadedAppSettingsSnapshot(store);
    await secrets.releaseNext();
    expect((await loaded).customProxyPassword).toBe("kept");
  });

  test("a password typed while the stored one is on its way is not overwritten", async () => {
    const secrets = new FakeSecrets(false);
    secrets.values.set(PROXY_PASSWORD_SECRET, "old");
    const store = createAppSettingsStore({ storage: new MemoryStorage(), secrets });
    store.getState().setCustomProxyPassword("new");
    await secrets.releaseNext(); // the get answers "old"
    await store.passwordLoaded();
    expect(appSettingsSnapshot(store).customProxyPassword).toBe("new");
  });
});

describe("moving a clear-text password to the credential store", () => {
  const legacy = () =>
    new MemoryStorage({ [APP_SETTINGS_KEY]: record({ customProxyUrl: "http://p:1", customProxyPassword: "pw" }, 3) });

  test("used at once, removed from the record only after the credential store accepted it", async () => {
    const storage = legacy();
    const secrets = new FakeSecrets(false);
    const store = createAppSettingsStore({ storage, secrets });
    expect(appSettingsSnapshot(store).customProxyPassword).toBe("pw");
    expect(storage.record().state.customProxyPassword).toBe("pw"); // migrated, still held
    store.getState().setLogTimezone("Asia/Tokyo"); // a write meanwhile keeps it too
    expect(storage.record().state.customProxyPassword).toBe("pw");
    await secrets.releaseNext();
    await store.credentialWritesSettled();
    expect(secrets.values.get(PROXY_PASSWORD_SECRET)).toBe("pw");
    expect(storage.record().state).not.toHaveProperty("customProxyPassword");
    expect(storage.record().state.logTimezone).toBe("Asia/Tokyo");
  });

  test("a refused move leaves it in the record for the next start", async () => {
    const storage = legacy();
    const store = createAppSettingsStore({ storage, secrets: new FakeSecrets(true, true) });
    await store.credentialWritesSettled();
    expect(appSettingsSnapshot(store).customProxyPassword).toBe("pw");
    expect(storage.record().state.customProxyPassword).toBe("pw");
  });

  test("a new password set during the move wins and both writes run in order", async () => {
    const storage = legacy();
    const secrets = new FakeSecrets(false);
    const store = createAppSettingsStore({ storage, secrets });
    store.getState().setCustomProxyPassword("newer");
    expect(storage.record().state.customProxyPassword).toBe("pw"); // the legacy text, never "newer"
    await secrets.failNext(); // the move is refused
    expect(storage.record().state.customProxyPassword).toBe("pw");
    await secrets.releaseNext(); // the newer password is accepted: the clear text goes
    await store.credentialWritesSettled();
    expect(secrets.values.get(PROXY_PASSWORD_SECRET)).toBe("newer");
    expect(storage.record().state).not.toHaveProperty("customProxyPassword");
    expect(appSettingsSnapshot(store).customProxyPassword).toBe("newer");
  });

  test("an empty stored password is simply dropped at the next write", async () => {
    const storage = new MemoryStorage({ [APP_SETTINGS_KEY]: record({ customProxyPassword: "" }) });
    const secrets = new FakeSecrets();
    const store = createAppSettingsStore({ storage, secrets });
    await store.passwordLoaded();
    store.getState().setUseSystemProxyForApp(true);
    expect(storage.record().state).not.toHaveProperty("customProxyPassword");
    expect(secrets.values.size).toBe(0);
  });
});
