import { installFakeBridge, type FakeBridge } from "../test-support/foundation";
import { createServiceApiClient, NO_SERVICE_MESSAGE } from "./client";
import { apiErrorText, unwrapData, unwrapEnvelope } from "./envelope";
import { readLoginFailure } from "./loginAnswers";
import { joinServiceUrl, nativeHttpRequest } from "./nativeHttpAdapter";
import { MemberSession, SessionExpiredStore, getMemberToken, memberTokenReady, resetSessionGuard } from "./session";

const BASE = "https://service.test/api/users";

function answer(status: number, body: unknown) {
  return {
    body: typeof body === "string" ? body : JSON.stringify(body),
    contentType: "application/json",
    status,
    statusText: "",
    timeMs: 1,
    sizeBytes: 1,
    headers: {},
  };
}

describe("in the shell the client goes through the native engine", () => {
  let bridge: FakeBridge;
  let next: ReturnType<typeof answer>;
  const secrets = new Map<string, string>();

  beforeAll(async () => {
    // An earlier version's token in the marker moves to the credential store before any call.
    localStorage.setItem(MemberSession.key, JSON.stringify({ member_token: "  tok-1 " }));
    bridge = installFakeBridge({
      send_http_request: () => next,
      "plugin:secrets|get": ({ name }) => secrets.get(String(name)) ?? null,
      "plugin:secrets|set": ({ name, value }) => void secrets.set(String(name), String(value)),
      "plugin:secrets|delete": ({ name }) => void secrets.delete(String(name)),
    });
    await memberTokenReady();
  });
  afterAll(() => bridge.uninstall());

  test("the legacy token was moved, and the marker keeps no clear text", () => {
    expect(secrets.get("member-token")).toBe("tok-1");
    expect(localStorage.getItem(MemberSession.key)).toBe("{}");
    expect(getMemberToken()).toBe("tok-1");
  });

  test("one call: bearer token, never logged, no custom proxy, the app's system-proxy switch", async () => {
    next = answer(200, { status: true, data: { workspaces: [] } });
    const client = createServiceApiClient(BASE);
    await expect(unwrapEnvelope(client.get("/workspaces"))).resolves.toEqual({ workspaces: [] });
    const call = bridge.calls.find((c) => c.command === "send_http_request")!;
    expect(call.args).toMatchObject({
      method: "GET",
      url: `${BASE}/workspaces`,
      body: null,
      multipartParts: null,
      useSystemProxy: false,
      customProxyUrl: null,
      customProxyUsername: null,
      customProxyPassword: null,
      logRequest: false,
    });
    expect(call.args.headers).toMatchObject({ Authorization: "Bearer tok-1" });
    expect(String(call.args.requestId)).toMatch(/^[0-9a-f-]{36}$/);
  });

  test("a failing status carries the service's message; a 401 ends the session with the dialog", async () => {
    const client = createServiceApiClient(BASE);
    next = answer(500, { status: false, message: "Database down" });
    expect(apiErrorText(await unwrapEnvelope(client.get("/workspaces")).catch((e: unknown) => e))).toBe(
      "Database down",
    );
    expect(SessionExpiredStore.getState().isOpen).toBe(false);

    next = answer(401, { message: "Unauthenticated." });
    await unwrapEnvelope(client.get("/workspaces")).catch(() => undefined);
    expect(SessionExpiredStore.getState().isOpen).toBe(true);
    expect(localStorage.getItem(MemberSession.key)).toBeNull();
    expect(getMemberToken()).toBeNull();
    await vi.waitFor(() => expect(secrets.has("member-token")).toBe(false));
    resetSessionGuard();
  });
});

describe("a call the engine gets no answer to", () => {
  let bridge: FakeBridge;
  beforeAll(() => {
    bridge = installFakeBridge({
      send_http_request: () => {
        throw "NetworkError: Connection timed out after 20000 milliseconds";
      },
    });
  });
  afterAll(() => bridge.uninstall());

  test('reads as "Network error" through every reader, never the engine\'s own text', async () => {
    const client = createServiceApiClient(BASE);
    const failure = (call: Promise<unknown>) =>
      call.then(
        () => null,
        (e: unknown) => e,
      );
    expect(apiErrorText(await failure(unwrapEnvelope(client.get("/workspaces"))))).toBe("Network error");
    expect(apiErrorText(await failure(unwrapData(client.get("/export"))))).toBe("Network error");
    expect(readLoginFailure(await failure(client.post("/login", { mobile: "0912" })))).toEqual({
      status: false,
      message: "Network error",
    });
  });
});

test("without a service address every call fails with a clear message", async () => {
  const client = createServiceApiClient("");
  expect(apiErrorText(await unwrapEnvelope(client.get("/workspaces")).catch((e: unknown) => e))).toBe(
    NO_SERVICE_MESSAGE,
  );
});

test.each([
  [BASE, "/workspaces", `${BASE}/workspaces`],
  [`${BASE}/`, "workspaces", `${BASE}/workspaces`],
  [BASE, "https://other.test/x", "https://other.test/x"],
])("join %s + %s", (base, path, url) => expect(joinServiceUrl(base, path)).toBe(url));

describe("a plain request through the native engine", () => {
  let bridge: FakeBridge;
  let next: ReturnType<typeof answer>;
  beforeAll(() => {
    bridge = installFakeBridge({ send_http_request: () => next });
  });
  afterAll(() => bridge.uninstall());

  test.each([
    [
      "JSON by content type",
      { ...answer(403, { a: 1 }), contentType: "Application/JSON; charset=utf-8" },
      { status: 403, ok: false, data: { a: 1 } },
    ],
    [
      "JSON that does not decode stays text",
      { ...answer(200, "{oops"), contentType: "application/json" },
      { ok: true, data: "{oops" },
    ],
    [
      "other content stays text",
      { ...answer(204, '{"a":1}'), contentType: "text/plain" },
      { ok: true, data: '{"a":1}', body: '{"a":1}' },
    ],
  ])("%s, never failing on a status", async (_name, reply, expected) => {
    next = reply;
    await expect(nativeHttpRequest({ method: "post", url: "https://h/broadcasting/auth" })).resolves.toMatchObject(
      expected,
    );
    expect(bridge.calls.at(-1)!.args).toMatchObject({
      method: "POST",
      headers: {},
      body: null,
      logRequest: false,
      customProxyUrl: null,
    });
  });
});
