import { installFakeBridge } from "../test-support/foundation";
import { SessionExpiredStore } from "../service";
import { connectRealtime, reconnectRealtime, stopRealtime } from "./realtimeClient";
import { RealtimeStatusStore } from "./realtimeStatus";
import FakePusher from "../test-support/sync/fakePusher";
import { resetRealtime, session, settings } from "../test-support/sync/realtimeMocks";

vi.mock("pusher-js", () => import("../test-support/sync/fakePusher"));
vi.mock("../service", async (importOriginal) =>
  (await import("../test-support/sync/realtimeMocks")).mockedService(importOriginal),
);
vi.mock("./realtimeSettings", async (importOriginal) => {
  const mocks = await import("../test-support/sync/realtimeMocks");
  return {
    ...(await importOriginal<typeof import("./realtimeSettings")>()),
    realtimeSettings: () => ({ ...mocks.settings }),
  };
});

const status = () => RealtimeStatusStore.getState().status;

beforeEach(resetRealtime);
afterEach(() => {
  stopRealtime();
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

type Authorize = (
  params: { socketId: string; channelName: string },
  callback: (error: Error | null, auth: unknown) => void,
) => void;
const authorizer = (client: FakePusher) =>
  (client.options.channelAuthorization as { customHandler: Authorize }).customHandler;
const authorize = (client: FakePusher) =>
  new Promise<{ error: Error | null; auth: unknown }>((done) =>
    authorizer(client)({ socketId: "1.2", channelName: "private-workspace.7" }, (error, auth) => done({ error, auth })),
  );

test("the client is made once per token, over TLS with the WebSocket transport only", () => {
  const first = connectRealtime();
  expect(connectRealtime()).toBe(first);
  expect(FakePusher.instances).toHaveLength(1);
  expect(FakePusher.latest()).toMatchObject({
    key: settings.appKey,
    options: { wsHost: "rt.test", wsPort: 6001, wssPort: 6001, forceTLS: true, enabledTransports: ["ws"] },
  });
  expect(status()).toBe("connecting");
  session.token = "t2";
  const second = connectRealtime();
  expect(second).not.toBe(first);
  expect(FakePusher.instances[0]!.disconnected).toBe(true);
  // The old client's reports no longer reach the status.
  FakePusher.instances[0]!.connection.setState("failed");
  expect(status()).toBe("connecting");
  FakePusher.latest().connection.setState("connected");
  expect(status()).toBe("connected");
});

test.each([
  ["no token", () => (session.token = null)],
  ["the session-expired dialog open", () => SessionExpiredStore.getState().open()],
  ["an empty host", () => (settings.host = " ")],
  ["an empty app key", () => (settings.appKey = "")],
  ["an empty service address", () => (settings.serviceBaseUrl = "")],
])("with %s: unconfigured and no connection", (_name, arrange) => {
  arrange();
  expect(connectRealtime()).toBeNull();
  expect(status()).toBe("unconfigured");
  expect(FakePusher.instances).toHaveLength(0);
});

test("two reconnects 200 ms apart: only the first replaces the client; each one raises the session counter", () => {
  connectRealtime();
  const replaced = reconnectRealtime();
  vi.advanceTimersByTime(200);
  expect(reconnectRealtime()).toBe(replaced);
  expect(FakePusher.instances).toHaveLength(2);
  expect(RealtimeStatusStore.getState().reconnectSession).toBe(1);
  vi.advanceTimersByTime(300);
  reconnectRealtime();
  expect(FakePusher.instances).toHaveLength(3);
});

test("a reconnect without a token ends the session and leaves realtime unconfigured", () => {
  connectRealtime();
  session.token = null;
  expect(reconnectRealtime()).toBeNull();
  expect(session.ended).toEqual([{ reason: "unauthorized" }]);
  expect(status()).toBe("unconfigured");
});

test.each([
  ["connected", "connected"],
  ["initialized", "connecting"],
  ["unavailable", "unavailable"],
  ["failed", "failed"],
  ["disconnected", "disconnected"],
  ["something else", "disconnected"],
])("the connection state %s shows as %s", (state, shown) => {
  connectRealtime();
  FakePusher.latest().connection.setState(state);
  expect(status()).toBe(shown);
});

test("an error of the connection shows as failed; stopping shows disconnected and forgets the client", () => {
  connectRealtime();
  FakePusher.latest().connection.emit("error", { error: { message: "boom" } });
  expect(status()).toBe("failed");
  stopRealtime();
  expect(status()).toBe("disconnected");
  expect(FakePusher.latest().disconnected).toBe(true);
  connectRealtime();
  expect(FakePusher.instances).toHaveLength(2);
});

describe("channel authorisation", () => {
  beforeEach(() => vi.useRealTimers());

  test("posts the socket and channel with the client's token to the default address and hands the answer over", async () => {
    const fetch = vi.fn(async () => new Response('{"auth":"key:sig"}', { status: 200 }));
    vi.stubGlobal("fetch", fetch);
    connectRealtime();
    expect(await authorize(FakePusher.latest())).toEqual({ error: null, auth: { auth: "key:sig" } });
    expect(fetch).toHaveBeenCalledWith("https://service.test/api/users/broadcasting/auth", {
      method: "POST",
      headers: { Authorization: "Bearer t1", Accept: "application/json", "Content-Type": "application/json" },
      body: '{"socket_id":"1.2","channel_name":"private-workspace.7"}',
    });
  });

  test("a configured address loses one trailing slash", async () => {
    const urls: string[] = [];
    vi.stubGlobal("fetch", async (url: string) => {
      urls.push(url);
      return new Response("{}", { status: 200 });
    });
    settings.authEndpoint = "https://auth.test/sign/";
    connectRealtime();
    await authorize(FakePusher.latest());
    expect(urls).toEqual(["https://auth.test/sign"]);
  });

  test.each([
    [401, "Unauthorized", [{ reason: "unauthorized" }]],
    [403, "Auth failed (403)", []],
    [500, "Auth failed (500)", []],
  ])("status %i fails with %j", async (code, message, ended) => {
    vi.stubGlobal("fetch", async () => new Response("no", { status: code }));
    connectRealtime();
    const { error, auth } = await authorize(FakePusher.latest());
    expect([error?.message, auth, session.ended]).toEqual([message, null, ended]);
  });

  test("a network failure fails the subscription with its error; an expired session asks nothing", async () => {
    const fetch = vi.fn(async () => {
      throw new TypeError("fetch failed");
    });
    vi.stubGlobal("fetch", fetch);
    connectRealtime();
    expect((await authorize(FakePusher.latest())).error?.message).toBe("fetch failed");
    session.token = null;
    expect((await authorize(FakePusher.latest())).error?.message).toBe("Session expired");
    expect(fetch).toHaveBeenCalledTimes(1);
  });

  test("in the desktop shell it goes through the native engine, never logged", async () => {
    const bridge = installFakeBridge({
      send_http_request: () =>
        ({
          status: 200,
          statusText: "OK",
          ok: true,
          headers: { "content-type": "application/json" },
          body: '{"auth":"k:s"}',
          timeMs: 1,
          sizeBytes: 14,
          contentType: "application/json",
        }) as never,
    });
    try {
      connectRealtime();
      expect(await authorize(FakePusher.latest())).toEqual({ error: null, auth: { auth: "k:s" } });
      expect(bridge.calls[0]).toMatchObject({
        command: "send_http_request",
        args: {
          method: "POST",
          url: "https://service.test/api/users/broadcasting/auth",
          headers: { Authorization: "Bearer t1" },
          logRequest: false,
        },
      });
    } finally {
      bridge.uninstall();
    }
  });
});
