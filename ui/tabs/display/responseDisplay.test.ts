import { memoryStorage } from "../testing";
import { prettyJson, storageNotice, type ResponseDisplayEntry, type StoredResponseInfo } from "../../foundation";
import { installFakeBridge, type FakeBridge } from "../../test-support/foundation";
import { emptyEntry } from "./displayEntry";
import { RESPONSE_CACHE_KEY, createResponseDisplay } from "./responseDisplay";

const response = (body: string): StoredResponseInfo => ({
  status: 200,
  statusText: "OK",
  ok: true,
  timeMs: 1,
  sizeBytes: body.length,
  headers: {},
  body,
  contentType: "application/json",
});
const entry = (patch: Partial<ResponseDisplayEntry>): ResponseDisplayEntry => ({
  response: null,
  errorMessage: null,
  failedRequest: null,
  cancelled: false,
  ...patch,
});

function withBridge(handlers: Parameters<typeof installFakeBridge>[0], run: (bridge: FakeBridge) => Promise<void>) {
  const bridge = installFakeBridge({
    set_response_display_cmd: () => null,
    clear_response_display_cmd: () => null,
    touch_response_display_cmd: () => null,
    ...handlers,
  });
  return run(bridge).finally(() => bridge.uninstall());
}

// A key of a member's tab.
const own = (key: string) => `member:0912/${key}`;

test("in the shell the stored responses start loading at creation, without waiting; keys naming no member are dropped", () =>
  withBridge(
    {
      load_response_display_store_cmd: () => ({
        order: ["request:1", own("tab:1"), "tab:1"],
        entries: {
          "request:1": entry({ errorMessage: "whose?" }),
          [own("tab:1")]: entry({ errorMessage: "boom" }),
          "tab:1": entry({ errorMessage: "whose?" }),
        },
      }),
    },
    async (bridge) => {
      const store = createResponseDisplay();
      expect(bridge.commands()).toEqual(["load_response_display_store_cmd"]);
      expect(store.getState().hydrated).toBe(false);
      await store.loading();
      expect(store.getState()).toMatchObject({
        hydrated: true,
        order: [own("tab:1")],
        entries: { [own("tab:1")]: { errorMessage: "boom", cancelled: false } },
      });
      expect(store.getState().getEntry("tab:1")).toBeUndefined();
    },
  ));

test("a failed load warns and leaves the store empty and loaded; outside the shell nothing loads", async () => {
  const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
  try {
    await withBridge({}, async () => {
      const store = createResponseDisplay();
      await store.loading();
      expect(store.getState()).toMatchObject({ hydrated: true, order: [], entries: {} });
      expect(warn).toHaveBeenCalledTimes(1);
      expect(String(warn.mock.calls[0]?.[0])).toMatch(/^\[ResponseDisplay\]/);
    });
  } finally {
    warn.mockRestore();
  }
  expect(createResponseDisplay({ storage: memoryStorage() }).getState().hydrated).toBe(true);
});

test("the load merges under changes made while it ran and never replaces a newer entry", () => {
  let answer: (value: unknown) => void = () => {};
  return withBridge(
    { load_response_display_store_cmd: () => new Promise((resolve) => (answer = resolve)) as never },
    async () => {
      const store = createResponseDisplay();
      const { setEntry } = store.getState();
      setEntry(own("request:1"), { errorMessage: "newer" });
      setEntry(own("request:2"), emptyEntry());
      answer({
        order: [own("request:3"), own("request:1"), own("request:2")],
        entries: {
          [own("request:1")]: entry({ errorMessage: "older" }),
          [own("request:2")]: entry({ cancelled: true }),
          [own("request:3")]: entry({ cancelled: true }),
        },
      });
      await store.loading();
      const { order, entries } = store.getState();
      expect(order).toEqual([own("request:3"), own("request:1")]);
      expect(entries[own("request:1")]?.errorMessage).toBe("newer");
      expect(entries[own("request:2")]).toBeUndefined();
    },
  );
});

test("a failed request recorded before its outcome is written together with the outcome", () =>
  withBridge({ load_response_display_store_cmd: () => ({ order: [], entries: {} }) }, async (bridge) => {
    const store = createResponseDisplay();
    await store.loading();
    const failedRequest = { method: "GET", url: "http://127.0.0.1:9/" };
    store.getState().setEntry("tab:a", { response: null, errorMessage: null, cancelled: false, failedRequest });
    expect(store.getState().getEntry("tab:a")).toBeUndefined();
    store.getState().setEntry("tab:a", { errorMessage: "NetworkError: refused" });
    expect(store.getState().getEntry("tab:a")).toEqual(entry({ errorMessage: "NetworkError: refused", failedRequest }));
    const saved = bridge.calls.filter((c) => c.command === "set_response_display_cmd").map((c) => c.args);
    expect(saved).toEqual([{ key: "tab:a", entry: entry({ errorMessage: "NetworkError: refused", failedRequest }) }]);
  }));

test("the copy on disk masks credential headers and URL passwords; memory keeps them for this run", async () => {
  const headers = {
    "Set-Cookie": "sid=abc",
    "X-Access-Key": "ak-1",
    Location: "https://ann:pw@site.test/next",
    "Content-Type": "application/json",
  };
  const failedRequest = { method: "GET", url: "https://ann:pw@down.test/" };
  const written = entry({
    response: { ...response("{}"), headers },
    errorMessage: "NetworkError: https://ann:pw@down.test/ refused",
    failedRequest,
  });
  const onDisk = {
    ...written,
    response: {
      ...written.response!,
      headers: {
        "Set-Cookie": "••••••••",
        "X-Access-Key": "••••••••",
        Location: "https://ann:••••••••@site.test/next",
        "Content-Type": "application/json",
      },
    },
    errorMessage: "NetworkError: https://ann:••••••••@down.test/ refused",
    failedRequest: { method: "GET", url: "https://ann:••••••••@down.test/" },
  };
  await withBridge({ load_response_display_store_cmd: () => ({ order: [], entries: {} }) }, async (bridge) => {
    const store = createResponseDisplay();
    await store.loading();
    store.getState().setEntry("tab:1", written);
    expect(store.getState().getEntry("tab:1")).toEqual(written);
    expect(bridge.calls.filter((c) => c.command === "set_response_display_cmd").map((c) => c.args)).toEqual([
      { key: "tab:1", entry: onDisk },
    ]);
  });
  const storage = memoryStorage();
  createResponseDisplay({ storage }).getState().setEntry("tab:1", written);
  expect(JSON.parse(storage.data.get(RESPONSE_CACHE_KEY) ?? "").state.entries["tab:1"]).toEqual(onDisk);
});

test("changes reach the native store in order; empty entries clear, evictions are not sent", () =>
  withBridge({ load_response_display_store_cmd: () => ({ order: [], entries: {} }) }, async (bridge) => {
    const store = createResponseDisplay();
    await store.loading();
    const s = () => store.getState();
    for (let i = 1; i <= 51; i++) s().setEntry(`tab:${i}`, { cancelled: true });
    expect(s().order).toHaveLength(50);
    expect(s().order[0]).toBe("tab:2");
    expect(s().entries["tab:1"]).toBeUndefined();
    s().touchEntry("tab:2");
    s().touchEntry("tab:1"); // no entry: nothing
    expect(s().order.at(-1)).toBe("tab:2");
    s().setEntry("tab:3", { cancelled: false });
    expect(s().order).not.toContain("tab:3");
    expect(s().entries["tab:3"]).toBeUndefined();
    s().setEntry("tab:4", emptyEntry());
    const tail = bridge.calls.slice(-3).map((c) => [c.command, c.args]);
    expect(tail).toEqual([
      ["touch_response_display_cmd", { key: "tab:2" }],
      ["clear_response_display_cmd", { key: "tab:3" }],
      ["clear_response_display_cmd", { key: "tab:4" }],
    ]);
    expect(bridge.calls.filter((c) => c.command === "set_response_display_cmd")).toHaveLength(51);
  }));

test("a refused display command warns and memory keeps the change", async () => {
  const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
  try {
    await withBridge(
      {
        load_response_display_store_cmd: () => ({ order: [], entries: {} }),
        set_response_display_cmd: () => {
          throw "disk full";
        },
      },
      async () => {
        const store = createResponseDisplay();
        await store.loading();
        store.getState().setEntry("tab:1", { cancelled: true });
        await vi.waitFor(() => expect(warn).toHaveBeenCalled());
        expect(String(warn.mock.calls[0]?.[0])).toBe("[ResponseDisplay] Failed to save:");
        expect(store.getState().getEntry("tab:1")?.cancelled).toBe(true);
      },
    );
  } finally {
    warn.mockRestore();
  }
});

test("refused display writes reach the storage notice; the next stored one brings them to the disk", async () => {
  vi.spyOn(console, "warn").mockImplementation(() => {});
  const failed = vi.spyOn(storageNotice, "failed");
  const stored = vi.spyOn(storageNotice, "stored");
  let full = true;
  try {
    await withBridge(
      {
        load_response_display_store_cmd: () => ({ order: [], entries: {} }),
        set_response_display_cmd: () => {
          if (full) throw "No space left on device (os error 28)";
          return null;
        },
        clear_response_display_cmd: () => {
          if (full) throw "No space left on device (os error 28)";
          return null;
        },
      },
      async (bridge) => {
        const store = createResponseDisplay();
        await store.loading();
        store.getState().setEntry("tab:1", { cancelled: true });
        store.getState().setEntry("tab:3", { errorMessage: "refused" });
        store.getState().setEntry("tab:3", emptyEntry());
        await vi.waitFor(() => expect(failed).toHaveBeenCalledTimes(3));
        expect(failed).toHaveBeenCalledWith("displayStore", expect.anything());
        expect(stored).not.toHaveBeenCalled();
        full = false;
        const before = bridge.calls.length;
        store.getState().setEntry("tab:2", { cancelled: true });
        await vi.waitFor(() => expect(bridge.calls.length).toBe(before + 3));
        // Each refused key as memory holds it now: tab:1 stored, tab:3 gone.
        expect(bridge.calls.slice(before).map((c) => [c.command, (c.args as { key: string }).key])).toEqual([
          ["set_response_display_cmd", "tab:2"],
          ["set_response_display_cmd", "tab:1"],
          ["clear_response_display_cmd", "tab:3"],
        ]);
        expect(stored).toHaveBeenCalledWith("displayStore");
        expect(failed).toHaveBeenCalledTimes(3);
      },
    );
  } finally {
    vi.restoreAllMocks();
  }
});

test("a long JSON body is stored two-space indented and cut, never splitting a surrogate pair", () => {
  const store = createResponseDisplay({ storage: memoryStorage() });
  const json = JSON.stringify({ data: "x".repeat(60_000) });
  store.getState().setEntry("tab:1", { response: response(json) });
  const body = store.getState().getEntry("tab:1")?.response?.body ?? "";
  expect(body).toBe(`{\n  "data": "${"x".repeat(48_000 - 13)}\n… [truncated for storage]`);
  expect(store.getState().getEntry("tab:1")?.response?.sizeBytes).toBe(json.length);

  const pairAtCut = "a".repeat(47_999) + "😀" + "tail";
  store.getState().setEntry("tab:2", { response: response(pairAtCut) });
  expect(store.getState().getEntry("tab:2")?.response?.body).toBe("a".repeat(47_999) + "\n… [truncated for storage]");
  // The stored copy written back, as a tab shown again is left, keeps its one cut.
  store.getState().setEntry("tab:2", { response: store.getState().getEntry("tab:2")!.response, cancelled: false });
  expect(store.getState().getEntry("tab:2")?.response?.body).toBe("a".repeat(47_999) + "\n… [truncated for storage]");
});

const ndjson = (records: number) =>
  Array.from({ length: records }, (_, i) => JSON.stringify({ id: i, name: `record ${i}`, pad: "x".repeat(40) }))
    .map((line) => line + "\n")
    .join("");

// Only the stored part of a large strict JSON body is printed; it must read exactly as the
// whole body indented and then cut.
test.each([
  [
    "many lines past the limit",
    JSON.stringify(Array.from({ length: 4_000 }, (_, i) => ({ id: i, n: 1.5, ok: true, tags: ["a", "b"] }))),
  ],
  ["one line longer than twice the limit", JSON.stringify(["x".repeat(120_000), { a: 1 }])],
  [
    "megabytes of JSON",
    JSON.stringify(Array.from({ length: 40_000 }, (_, i) => ({ id: i, name: `item ${i}`, tags: ["a", "b"] }))),
  ],
  ["white space around and numbers as written", '  \n [1.0, 1e400, 12345678901234567890, {"k": [], "k": {}}] \n'],
  ["commented JSON", '{\n // note\n "a": 1,\n}'],
  ["NDJSON", ndjson(50)],
  ["megabytes of NDJSON", ndjson(20_000)],
  ["megabytes of JSON cut short", JSON.stringify(Array.from({ length: 120_000 }, (_, i) => ({ id: i }))).slice(0, -1)],
  ["not JSON", "<html>" + "y".repeat(60_000)],
])("the stored body of %s is the whole body indented when it parses, then cut", (_name, body) => {
  const store = createResponseDisplay({ storage: memoryStorage() });
  store.getState().setEntry("tab:1", { response: response(body) });
  const whole = prettyJson(body) ?? body;
  const expected = whole.length <= 48_000 ? whole : whole.slice(0, 48_000) + "\n… [truncated for storage]";
  expect(store.getState().getEntry("tab:1")?.response?.body).toBe(expected);
});

// A hand-damaged store: a body far past the limit, one in compact JSON, one that is no text.
const damaged = {
  order: [own("request:1"), own("request:2"), own("request:3")],
  entries: {
    [own("request:1")]: entry({ response: response("z".repeat(200_000)) }),
    [own("request:2")]: entry({ response: response('{"a":[1,2]}') }),
    [own("request:3")]: { ...entry({ errorMessage: "boom" }), response: { ...response(""), body: 5 } },
  },
};
type Loaded = ReturnType<ReturnType<typeof createResponseDisplay>["getState"]>;
test.each<[string, (check: (state: Loaded) => void) => Promise<void>]>([
  [
    "the native store",
    (check) =>
      withBridge({ load_response_display_store_cmd: () => damaged as never }, async () => {
        const store = createResponseDisplay();
        await store.loading();
        check(store.getState());
      }),
  ],
  [
    "the browser copy",
    async (check) =>
      check(
        createResponseDisplay({
          storage: memoryStorage({ [RESPONSE_CACHE_KEY]: JSON.stringify({ state: damaged, version: 0 }) }),
        }).getState(),
      ),
  ],
])("entries read from %s are held to the limits of written ones", (_name, load) =>
  load((state) => {
    expect(state.getEntry(own("request:1"))?.response?.body).toBe("z".repeat(48_000) + "\n… [truncated for storage]");
    expect(state.getEntry(own("request:2"))?.response?.body).toBe('{\n  "a": [\n    1,\n    2\n  ]\n}');
    expect(state.getEntry(own("request:3"))).toEqual(entry({ errorMessage: "boom" }));
  }),
);

test("outside the shell the browser copy is written after each change and read at start", () => {
  const storage = memoryStorage();
  const first = createResponseDisplay({ storage });
  first.getState().setEntry("member:0912/request:7", { errorMessage: "boom" });
  expect(JSON.parse(storage.data.get(RESPONSE_CACHE_KEY) ?? "")).toEqual({
    state: {
      order: ["member:0912/request:7"],
      entries: { "member:0912/request:7": entry({ errorMessage: "boom" }) },
    },
    version: 0,
  });
  expect(createResponseDisplay({ storage }).getState()).toMatchObject({
    hydrated: true,
    order: ["member:0912/request:7"],
  });

  // A refused write keeps the change in memory.
  const full = {
    ...memoryStorage(),
    setItem: () => {
      throw new Error("quota");
    },
  };
  const store = createResponseDisplay({ storage: full });
  store.getState().setEntry("tab:1", { cancelled: true });
  expect(store.getState().getEntry("tab:1")?.cancelled).toBe(true);
});

test.each([
  ["not JSON", "{oops", true],
  ["no state", '{"version":0}', true],
  ["foreign shapes", '{"state":{"order":"x","entries":[1]},"version":0}', false],
  [
    "entries of the wrong kind",
    '{"state":{"order":["member:a/tab:1","member:b/tab:1",3],"entries":{"member:a/tab:1":"text","member:b/tab:1":{"cancelled":true}}},"version":0}',
    false,
  ],
])("a browser copy with %s is ignored safely", (_, stored, warns) => {
  const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
  try {
    const state = createResponseDisplay({ storage: memoryStorage({ [RESPONSE_CACHE_KEY]: stored }) }).getState();
    expect(state.hydrated).toBe(true);
    expect(state.order).toEqual(stored.includes('"member:b/tab:1":{') ? ["member:b/tab:1"] : []);
    expect(warn.mock.calls.some((c) => c[0] === "[ResponseDisplay] Failed to rehydrate:")).toBe(warns);
  } finally {
    warn.mockRestore();
  }
});
